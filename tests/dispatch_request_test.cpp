// A request's argument text reaches its command whole, whether the task keeps it
// inside itself (short texts) or in the caller's string, and however the caller
// hands it over (a string it gives up, one it keeps, a view). Whatever a command
// throws is answered, and the workers go on serving.
#include <gtest/gtest.h>

#include <future>
#include <new>
#include <stdexcept>
#include <string>

#include "lib/dispatch.h"
#include "test_app.h"

namespace vc::testing {
namespace {

using nlohmann::json;

enum class HandOver { moved, kept, viewed };

Reply send(TestApp& t, std::string body, HandOver how) {
  std::promise<Reply> done;
  auto answer = done.get_future();
  AnswerFn reply = [&done](bool ok, std::string text) { done.set_value({ok, std::move(text)}); };
  if (how == HandOver::moved)
    dispatch(t.app, "create_project", std::move(body), reply);
  else if (how == HandOver::kept)
    dispatch(t.app, "create_project", body, reply);
  else
    dispatch(t.app, "create_project", std::string_view(body), reply);
  return answer.get();
}

TEST(DispatchRequest, TheWholeTextReachesTheCommandAtEveryLength) {
  TestApp t;
  const std::string empty_title = R"({"title":"","genres":[]})";
  // Around the longest text a task keeps inside itself, and well past it.
  for (size_t length : {empty_title.size(), RequestText::kShortCapacity - 1, RequestText::kShortCapacity,
                        RequestText::kShortCapacity + 1, size_t{500}}) {
    std::string title(length - empty_title.size(), 'x');
    if (!title.empty()) title.back() = 'z';
    std::string body = R"({"title":")" + title + R"(","genres":[]})";
    ASSERT_EQ(body.size(), length);
    for (HandOver how : {HandOver::moved, HandOver::kept, HandOver::viewed}) {
      Reply r = send(t, body, how);
      ASSERT_TRUE(r.ok) << length << ": " << r.text;
      EXPECT_EQ(json::parse(r.text)["title"], title) << "a text of " << length << " bytes";
    }
  }
}

// Commands made to throw what no command should: each is answered with a text,
// on a worker and on a thread of its own, and the next request is served.
TEST(DispatchRequest, WhatACommandThrowsIsAnsweredAndTheNextRequestServed) {
  struct Thrower {
    CommandFn run;
    const char* answer;
  };
  const Thrower throwers[] = {
      {[](App&, Args&) -> std::string { throw std::runtime_error("disk on fire"); }, "disk on fire"},
      {[](App&, Args&) -> std::string { throw std::bad_alloc(); }, "std::bad_alloc"},
      {[](App&, Args&) -> std::string { throw 7; }, "unknown failure"},
      // After a kept argument failure, that failure stays the answer.
      {[](App&, Args& args) -> std::string {
         args.text("id");
         throw std::logic_error("ran on empty values");
       },
       "invalid args `id` for command `throws`: command throws missing required key id"},
  };
  TestApp t;
  for (const Thrower& thrower : throwers) {
    for (bool own_thread : {false, true}) {
      const CommandEntry entry{"throws", thrower.run, Reach::database_only, own_thread};
      std::promise<Reply> done;
      auto answer = done.get_future();
      dispatch(t.app, entry, "{}", [&done](bool ok, std::string text) { done.set_value({ok, std::move(text)}); });
      Reply r = answer.get();
      EXPECT_FALSE(r.ok) << thrower.answer;
      EXPECT_EQ(r.text, thrower.answer) << (own_thread ? "own thread" : "worker");
      EXPECT_TRUE(t.call("list_projects").ok) << "after " << thrower.answer;
    }
  }
}

}  // namespace
}  // namespace vc::testing
