// Runs every case of tests/cases/*.json through the dispatcher, each on a fresh
// database file. A case:
//   {"name": "...", "setup": ["SQL", ...], "command": "get_book", "args": {...},
//    "answer": <expected JSON; key order counts>   or   "answer_text": "<exact JSON text>"
//    or "error": "<exact error text>",
//    "check": [{"sql": "SELECT ...", "rows": [[...], ...]}]}
// "body": "<text>" sends that text as the request's body in place of "args" (a body
// that is not JSON, or JSON that "args" cannot hold).
// "fixtures": ["name", ...] runs tests/cases/fixtures/<name>.sql before "setup".
// "calls": [{...}, ...] may replace command/args for several calls in a row (each
// with its own answer/error); "$0", "$1", ... in a later call's args stand for the
// "id" of an earlier call's answer. In expected answers "<id>" matches any record
// identifier, "<timestamp>" any RFC 3339 time, "<any>" any value.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>

#include "test_app.h"

namespace vc::testing {
namespace {

using ordered = nlohmann::ordered_json;

struct Case {
  std::string file;
  ordered spec;
};

std::vector<Case> load_cases() {
  std::vector<Case> cases;
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(VESPREL_CASES_DIR))
    if (entry.path().extension() == ".json") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  for (const auto& path : files) {
    std::ifstream in(path);
    ordered all = ordered::parse(in);
    for (auto& c : all) cases.push_back({path.stem().string(), c});
  }
  return cases;
}

bool matches(const ordered& expected, const ordered& actual, std::string& why, const std::string& at) {
  static const std::regex uuid("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$");
  static const std::regex time(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d{3}|\.\d{6}|\.\d{9})?\+00:00$)");
  if (expected.is_string()) {
    const auto& e = expected.get_ref<const std::string&>();
    if (e == "<any>") return true;
    if (e == "<id>" || e == "<timestamp>") {
      if (actual.is_string() && std::regex_match(actual.get<std::string>(), e == "<id>" ? uuid : time)) return true;
      why = at + ": expected " + e + ", got " + actual.dump();
      return false;
    }
  }
  if (expected.is_object()) {
    if (!actual.is_object() || actual.size() != expected.size()) {
      why = at + ": expected " + expected.dump() + ", got " + actual.dump();
      return false;
    }
    auto a = actual.begin();
    for (auto e = expected.begin(); e != expected.end(); ++e, ++a) {
      if (a.key() != e.key()) {
        why = at + ": key order differs: expected " + e.key() + ", got " + a.key();
        return false;
      }
      if (!matches(e.value(), a.value(), why, at + "." + e.key())) return false;
    }
    return true;
  }
  if (expected.is_array()) {
    if (!actual.is_array() || actual.size() != expected.size()) {
      why = at + ": expected " + expected.dump() + ", got " + actual.dump();
      return false;
    }
    for (size_t i = 0; i < expected.size(); ++i)
      if (!matches(expected[i], actual[i], why, at + "[" + std::to_string(i) + "]")) return false;
    return true;
  }
  if (expected.is_number() && actual.is_number() && expected.get<double>() == actual.get<double>()) return true;
  if (expected == actual) return true;
  why = at + ": expected " + expected.dump() + ", got " + actual.dump();
  return false;
}

// Replaces "$N" strings by the id answered by call N.
ordered substitute(ordered args, const std::vector<ordered>& answers) {
  if (args.is_string()) {
    const auto& s = args.get_ref<const std::string&>();
    if (s.size() > 1 && s[0] == '$' && std::isdigit(static_cast<unsigned char>(s[1]))) {
      size_t n = std::stoul(s.substr(1));
      if (n < answers.size() && answers[n].is_object() && answers[n].contains("id")) return answers[n]["id"];
    }
    return args;
  }
  if (args.is_structured())
    for (auto& v : args) v = substitute(v, answers);
  return args;
}

void run_call(TestApp& t, const ordered& call, std::vector<ordered>& answers) {
  std::string command = call.at("command");
  ordered args = substitute(call.value("args", ordered::object()), answers);
  Reply reply = t.call(command, call.contains("body") ? call["body"].get<std::string>() : args.dump());
  if (call.contains("error")) {
    EXPECT_FALSE(reply.ok) << command << " answered " << reply.text;
    EXPECT_EQ(reply.text, call["error"].get<std::string>()) << command;
    answers.push_back(nullptr);
    return;
  }
  ASSERT_TRUE(reply.ok) << command << " failed: " << reply.text;
  if (call.contains("answer_text")) EXPECT_EQ(reply.text, call["answer_text"].get<std::string>()) << command;
  ordered actual = ordered::parse(reply.text);
  if (call.contains("answer")) {
    std::string why;
    EXPECT_TRUE(matches(call["answer"], actual, why, command)) << why;
  }
  answers.push_back(actual);
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.file << ": " << c.spec.value("name", ""); }

class Cases : public ::testing::TestWithParam<Case> {};

TEST_P(Cases, Run) {
  const ordered& spec = GetParam().spec;
  if (spec.contains("tz")) setenv("TZ", spec["tz"].get<std::string>().c_str(), 1), tzset();
  TestApp t;
  for (const auto& name : spec.value("fixtures", ordered::array())) {
    std::ifstream in(std::filesystem::path(VESPREL_CASES_DIR) / "fixtures" / (name.get<std::string>() + ".sql"));
    ASSERT_TRUE(in) << "no fixture " << name;
    t.sql(std::string(std::istreambuf_iterator<char>(in), {}));
  }
  for (const auto& statement : spec.value("setup", ordered::array())) t.sql(statement.get<std::string>());
  std::vector<ordered> answers;
  if (spec.contains("calls"))
    for (const auto& call : spec["calls"]) run_call(t, call, answers);
  else
    run_call(t, spec, answers);
  for (const auto& check : spec.value("check", ordered::array())) {
    auto rows = t.rows(check.at("sql").get<std::string>());
    std::string why;
    EXPECT_TRUE(matches(check.at("rows"), ordered::parse(rows.dump()), why, check["sql"].get<std::string>())) << why;
  }
}

std::string case_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name = info.param.file + "_" + info.param.spec.value("name", std::to_string(info.index));
  for (char& ch : name)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Data, Cases, ::testing::ValuesIn(load_cases()), case_name);

}  // namespace
}  // namespace vc::testing
