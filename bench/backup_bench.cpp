// Backup costs that grow with the database: the snapshot, the encryption and the
// decryption with its soundness check (the network is not measured).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "commands/backup.h"
#include "commands/backup_crypto.h"
#include "db/query.h"
#include "db/schema.h"

namespace vc {
namespace {

// Times the local steps of a backup on made-up data, with that data prepared before the timed
// loop. The crypto pair shares one generator and one password, so the two rates can be set side by
// side. The database benchmark fills a scratch file once, then takes and checks a new snapshot in
// each iteration.
std::string sample(size_t size) {
  std::string s(size, '\0');
  // The product is shifted by 13 and cut to its low byte, so neighbouring positions get unlike
  // values: i = 0 gives 0 and i = 1 gives 324027, kept as byte 0xBB.
  for (size_t i = 0; i < size; ++i) s[i] = static_cast<char>(i * 2654435761u >> 13);
  return s;
}

void BM_EncryptBackup(benchmark::State& state) {
  std::string data = sample(static_cast<size_t>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(encrypt_backup(data, "password", kDefaultBackupSalt));
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EncryptBackup)->Arg(1 << 20)->Arg(64 << 20);

void BM_DecryptBackup(benchmark::State& state) {
  std::string file = encrypt_backup(sample(static_cast<size_t>(state.range(0))), "password", kDefaultBackupSalt).bytes;
  for (auto _ : state) benchmark::DoNotOptimize(decrypt_backup(file, "password", kDefaultBackupSalt));
  // Counts the plain size, not the encrypted file's, so the rate compares with BM_EncryptBackup.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_DecryptBackup)->Arg(1 << 20)->Arg(64 << 20);

// A database of about 64 MiB of scene text: the online-backup snapshot and the
// quick_check a restore runs before it touches anything.
struct BigDatabase {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / "vesprel-backup-bench";
  std::unique_ptr<Pool> pool;
  BigDatabase() {
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    pool = init_database(dir / "vesprel.db");
    Connection c = acquire(*pool);
    with_transaction(c, [&] {
      exec(c, "INSERT INTO projects (id, title) VALUES ('p', 'P')");
      exec(c, "INSERT INTO books (id, project_id, title) VALUES ('b', 'p', 'B')");
      exec(c, "INSERT INTO chapters (id, book_id, title) VALUES ('c', 'b', 'C')");
      // 2048 rows of 32 KiB each make the 64 MiB; the chapter they name is inserted first.
      for (int i = 0; i < 2048; ++i)
        exec(c, "INSERT INTO scenes (id, chapter_id, title, content) VALUES (?, 'c', 'S', ?)", "s" + std::to_string(i),
             std::string(32 << 10, 'w'));
    });
  }
  ~BigDatabase() {
    pause_pool(*pool);
    std::filesystem::remove_all(dir);
  }
};

void BM_SnapshotAndCheck(benchmark::State& state) {
  BigDatabase big;
  int64_t total = 0;
  for (auto _ : state) {
    std::string bytes = snapshot_database(*big.pool);
    benchmark::DoNotOptimize(is_sound_database(bytes));
    // Adds up the real snapshot sizes, since SQLite's own pages make the file larger than its
    // text.
    total += static_cast<int64_t>(bytes.size());
  }
  state.SetBytesProcessed(total);
}
BENCHMARK(BM_SnapshotAndCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vc
