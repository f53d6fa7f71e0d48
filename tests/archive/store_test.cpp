// The storage on both backends: the same calls, the same answers.
#include "store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

#include "archive_test_support.h"
#include "backend_test.h"
#include "schema.h"

namespace {
// A run whose texts and figures all differ from one number to the next.
NewRun sample_run(int n) {
  const std::string tag = std::to_string(n);
  return NewRun{"hash-" + tag,
                1700000000 + n,
                "withdraw-" + tag,
                std::string("file \xFF\0 with answers ", 21) + tag,
                "public file " + tag,
                1000.5 * n,
                n % 2 == 0,
                n % 3 + 1,
                1,
                n % 3 + 1,
                0,
                40 + n,
                1000 * n,
                2000.25 * n,
                "2026-12-" + tag,
                "Model " + tag,
                n % 2 ? "Linux 6.1" : "FreeBSD 14",
                n % 2 ? "AMD EPYC 9" + tag : "Intel Xeon 50%_" + tag,
                "Name " + tag,
                "Street " + tag + ", City, ST, Country",
                "person" + tag + "@example.org",
                "{\"passed\":true}",
                {},
                {}};
}

// Run 7 with every figure its own and its flag unlike the hidden one, so that a cell read into
// another field shows.
NewRun distinct_run() {
  NewRun run = sample_run(7);
  run.ranks = 5;
  run.kernels = 6;
  run.hosts = 3;
  run.net_in_trailer = true;
  return run;
}

class StoreTest : public BackendTest {
 protected:
  void SetUp() override {
    BackendTest::SetUp();
    std::string error;
    store_ = store_open(target_, STORE_SERVE, 4, COMMIT_SYNC_NORMAL, &error);
    ASSERT_NE(store_, nullptr) << error;
  }
  void TearDown() override {
    if (store_) store_close(store_);
  }

  int64_t add(const NewRun& run) {
    int64_t id = 0;
    std::string error;
    EXPECT_EQ(store_add_run(store_, &run, &id, &error), STORE_OK) << error;
    return id;
  }

  std::vector<int64_t> ids_of(const ListQuery& query, int64_t* total = nullptr) {
    std::vector<RunSummary> runs;
    int64_t count = 0;
    std::string error;
    EXPECT_EQ(store_list_runs(store_, &query, &runs, &count, &error), STORE_OK) << error;
    if (total) *total = count;
    std::vector<int64_t> ids;
    for (const RunSummary& run : runs) ids.push_back(run.id);
    return ids;
  }

  Store* store_ = nullptr;
};

ListQuery all_runs() {
  return ListQuery{ORDER_NET, false, 0, 100, 0, 0, {}, {}, false, false, {}, false, {}, {}, false};
}
}  // namespace

TEST_P(StoreTest, KeepsARunWholeAndFindsItByItsHash) {
  const NewRun run = distinct_run();
  const int64_t id = add(run);
  RunSummary summary;
  std::string file, verification, error;
  ASSERT_EQ(store_get_run(store_, id, false, &summary, &file, &verification, &error), STORE_OK);
  EXPECT_EQ(summary.id, id);
  EXPECT_EQ(summary.received, run.received);
  EXPECT_FALSE(summary.hidden);
  EXPECT_EQ(summary.net_zelts, run.net_zelts);
  EXPECT_EQ(summary.net_in_trailer, run.net_in_trailer);
  EXPECT_EQ(summary.copies, run.copies);
  EXPECT_EQ(summary.ranks, run.ranks);
  EXPECT_EQ(summary.kernels, run.kernels);
  EXPECT_EQ(summary.hosts, run.hosts);
  EXPECT_EQ(summary.point_count, run.point_count);
  EXPECT_EQ(summary.largest_count, run.largest_count);
  EXPECT_EQ(summary.peak_zelts, run.peak_zelts);
  EXPECT_EQ(summary.date_taken, run.date_taken);
  EXPECT_EQ(summary.model, run.model);
  EXPECT_EQ(summary.operating_system, run.operating_system);
  EXPECT_EQ(summary.processor, run.processor);
  EXPECT_EQ(file, run.public_file);
  EXPECT_EQ(verification, run.verification);
  std::string original, hash;
  ASSERT_EQ(store_get_original(store_, id, &original, &error), STORE_OK);
  EXPECT_EQ(original, run.file);  // every byte, a NUL and 0xFF among them
  ASSERT_EQ(store_withdraw_hash(store_, id, &hash, &error), STORE_OK);
  EXPECT_EQ(hash, run.withdraw_hash);
  int64_t found = 0;
  EXPECT_EQ(store_find_hash(store_, run.content_hash, &found, &error), STORE_OK);
  EXPECT_EQ(found, id);
  EXPECT_EQ(store_find_hash(store_, "no such hash", &found, &error), STORE_NOT_FOUND);
  EXPECT_EQ(store_get_run(store_, id + 1, false, &summary, &file, &verification, &error),
            STORE_NOT_FOUND);
}

// Each field lands in the column that names it, its search keys in theirs: read outside the
// store's code, every column at once, the run is found (and hidden) only when all hold.
TEST_P(StoreTest, KeepsEveryFieldInTheColumnNamedForIt) {
  const NewRun run = distinct_run();
  const int64_t id = add(run);
  add(sample_run(8));  // a second run, so that each search key is not the only one
  std::string error;
  ASSERT_TRUE(
      run_sql(target_,
              "UPDATE runs SET hidden = 1 WHERE content_hash = 'hash-7'"
              " AND received = 1700000007 AND withdraw_hash = 'withdraw-7'"
              " AND net_zelts = 7003.5 AND net_in_trailer = 1 AND copies = 2"
              " AND ranks = 5 AND kernels = 6 AND hosts = 3 AND point_count = 47"
              " AND largest_count = 7000 AND peak_zelts = 14001.75"
              " AND date_taken = '2026-12-7' AND model = 'Model 7'"
              " AND operating_system = 'Linux 6.1' AND processor = 'AMD EPYC 97'"
              " AND name = 'Name 7' AND address = 'Street 7, City, ST, Country'"
              " AND email = 'person7@example.org'"
              " AND processor_key_id = (SELECT id FROM search_keys WHERE key = 'amd epyc 97')"
              " AND system_key_id = (SELECT id FROM search_keys WHERE key = 'linux 6.1')"
              " AND id IN (SELECT run_id FROM run_files WHERE verification = '{\"passed\":true}')",
              &error))
      << error;
  RunSummary summary;
  std::string file, verification;
  EXPECT_EQ(store_get_run(store_, id, false, &summary, &file, &verification, &error),
            STORE_NOT_FOUND);
}

// The same file from many clients at once is one run, and every client learns its id.
TEST_P(StoreTest, StoresTheSameFileOnceWhoeverSendsIt) {
  const NewRun run = sample_run(3);
  constexpr int CLIENTS = 8;
  std::atomic<int> stored{0}, duplicates{0};
  std::vector<int64_t> ids(CLIENTS);
  std::vector<std::thread> clients;
  for (int c = 0; c < CLIENTS; ++c) {
    clients.emplace_back([&, c] {
      std::string error;
      const StoreStatus status = store_add_run(store_, &run, &ids[c], &error);
      (status == STORE_OK ? stored : duplicates)++;
      EXPECT_NE(status, STORE_ERROR) << error;
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(stored, 1);
  EXPECT_EQ(duplicates, CLIENTS - 1);
  for (int64_t id : ids) EXPECT_EQ(id, ids[0]);
  int64_t total = 0;
  ids_of(all_runs(), &total);
  EXPECT_EQ(total, 1);
}

TEST_P(StoreTest, ListsInOrderFilteredAndPaged) {
  std::vector<int64_t> ids;
  for (int n = 1; n <= 6; ++n) ids.push_back(add(sample_run(n)));  // net and date rise with n
  EXPECT_EQ(ids_of(all_runs()),
            (std::vector<int64_t>{ids[5], ids[4], ids[3], ids[2], ids[1], ids[0]}));
  ListQuery q = all_runs();
  q.ascending = true;
  q.order = ORDER_DATE;
  EXPECT_EQ(ids_of(q), ids);
  q = all_runs();
  q.copies = 2;  // n % 3 + 1
  EXPECT_EQ(ids_of(q), (std::vector<int64_t>{ids[3], ids[0]}));
  q = all_runs();
  q.processor_text = "amd epyc";  // any case
  EXPECT_EQ(ids_of(q), (std::vector<int64_t>{ids[4], ids[2], ids[0]}));
  q.processor_text = "50%_";  // the wildcards of SQL are plain text here
  EXPECT_EQ(ids_of(q), (std::vector<int64_t>{ids[5], ids[3], ids[1]}));
  q.processor_text = "%";
  EXPECT_EQ(ids_of(q), (std::vector<int64_t>{ids[5], ids[3], ids[1]}));
  q = all_runs();
  q.system_text = "BSD";
  q.ranks = 1;
  EXPECT_EQ(ids_of(q), (std::vector<int64_t>{ids[5], ids[3], ids[1]}));
  q = all_runs();
  q.offset = 2;
  q.limit = 3;
  int64_t total = 0;
  EXPECT_EQ(ids_of(q, &total), (std::vector<int64_t>{ids[3], ids[2], ids[1]}));
  EXPECT_EQ(total, 6);
}

// Past a few thousand matches a list walks the index of its order rather than sorting every
// match: its pages are the same either way, and so are the pages of a filter that few runs meet.
TEST_P(StoreTest, ListsManyMatchesAsItListsAFew) {
  NewRun first = sample_run(1);
  first.processor = "Common CPU";
  first.net_zelts = 5;
  add(first);
  NewRun rare = sample_run(2);
  rare.processor = "Rare CPU";
  rare.net_zelts = 15;
  const int64_t rare_id = add(rare);
  // Runs 3 to 3000 as copies of the first, in one statement: net 10 x n, every seventh hidden.
  std::string error;
  ASSERT_TRUE(run_sql(
      target_,
      "WITH RECURSIVE n (i) AS (SELECT 3 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)"
      " INSERT INTO runs (content_hash, received, hidden, withdraw_hash, net_zelts,"
      " net_in_trailer, copies, ranks, kernels, hosts, point_count, largest_count, peak_zelts,"
      " date_taken, model, operating_system, processor, name, address, email,"
      " processor_key_id, system_key_id, model_key_id)"
      " SELECT 'bulk-' || i, received + i, CASE WHEN i % 7 = 0 THEN 1 ELSE 0 END,"
      " withdraw_hash, i * 10, net_in_trailer, copies, ranks, kernels, hosts, point_count,"
      " largest_count, peak_zelts, date_taken, model, operating_system, processor, name,"
      " address, email, processor_key_id, system_key_id, model_key_id FROM runs, n"
      " WHERE runs.id = 1",
      &error))
      << error;
  std::vector<double> common = {5};  // the nets of the common processor's visible runs, rising
  for (int n = 3; n <= 3000; ++n) {
    if (n % 7 != 0) common.push_back(10.0 * n);
  }
  std::vector<double> both = common;
  both.insert(both.begin() + 1, 15);
  const auto page = [](std::vector<double> nets, bool ascending, size_t offset) {
    if (!ascending) std::reverse(nets.begin(), nets.end());
    nets.erase(nets.begin(),
               nets.begin() + static_cast<std::ptrdiff_t>(std::min(offset, nets.size())));
    if (nets.size() > 100) nets.resize(100);
    return nets;
  };
  const struct {
    const char* processor;
    bool ascending;
    int64_t offset;
    std::vector<double> nets;
    size_t total;
    bool any_text = false;  // the text sought in every text, not the processor's alone
  } cases[] = {
      {"COMMON", false, 0, page(common, false, 0), common.size()},
      {"COMMON", false, 2500, page(common, false, 2500), common.size()},
      {"COMMON", true, 0, page(common, true, 0), common.size()},
      {"cpu", false, 2560, page(both, false, 2560), both.size()},
      {"cpu", true, 0, page(both, true, 0), both.size()},
      {"rare", false, 0, {15}, 1},
      {"common", false, 2500, page(common, false, 2500), common.size(), true},
      {"cpu", true, 0, page(both, true, 0), both.size(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.processor) + " from " + std::to_string(c.offset));
    ListQuery q = all_runs();
    (c.any_text ? q.any_text : q.processor_text) = c.processor;
    q.ascending = c.ascending;
    q.offset = c.offset;
    std::vector<RunSummary> runs;
    int64_t total = 0;
    ASSERT_EQ(store_list_runs(store_, &q, &runs, &total, &error), STORE_OK) << error;
    std::vector<double> nets;
    for (const RunSummary& run : runs) nets.push_back(run.net_zelts);
    EXPECT_EQ(nets, c.nets);
    EXPECT_EQ(total, static_cast<int64_t>(c.total));
  }
  ListQuery q = all_runs();
  q.processor_text = "rare";
  EXPECT_EQ(ids_of(q), std::vector<int64_t>{rare_id});
}

// The model and free text filters, the order by kernels at once, and each processor's best run.
TEST_P(StoreTest, FindsByModelAndAnyTextAndListsEachProcessorsBest) {
  const struct {
    const char *model, *processor, *system;
    double net;
    int64_t kernels;
    bool hidden;
  } runs[] = {
      {"Box One", "AMD EPYC", "Linux", 30, 4, false},      // 1
      {"Rack", "AMD EPYC", "Windows Box", 50, 1, false},   // 2
      {"Tower", "Intel Core", "Linux", 40, 2, false},      // 3
      {"Tower", "Intel Core", "Linux", 40, 8, false},      // 4: as 3, a later id
      {"Tower", "Intel Core", "Linux", 90, 16, true},      // 5: hidden
      {"Small_box", "ARM Cortex", "Linux", 10, 1, false},  // 6
  };
  std::vector<int64_t> ids;
  for (size_t i = 0; i < std::size(runs); ++i) {
    NewRun run = sample_run(static_cast<int>(i) + 1);
    run.model = runs[i].model;
    run.processor = runs[i].processor;
    run.operating_system = runs[i].system;
    run.net_zelts = runs[i].net;
    run.kernels = runs[i].kernels;
    ids.push_back(add(run));
    std::string error;
    if (runs[i].hidden) {
      ASSERT_EQ(store_set_hidden(store_, ids.back(), true, &error), STORE_OK) << error;
    }
  }
  const auto id = [&ids](int n) { return ids[n - 1]; };
  const struct {
    const char* what;
    RunOrder order;
    bool ascending, best_per_processor;
    const char *model, *any, *system;
    int64_t offset, limit;
    std::vector<int64_t> ids;
    int64_t total;
  } cases[] = {
      {"model, any case, not the system's text",
       ORDER_NET,
       false,
       false,
       "BOX",
       "",
       "",
       0,
       100,
       {id(1), id(6)},
       2},
      {"any text: model or system",
       ORDER_NET,
       false,
       false,
       "",
       "box",
       "",
       0,
       100,
       {id(2), id(1), id(6)},
       3},
      {"any text: processor", ORDER_NET, false, false, "", "intel", "", 0, 100, {id(4), id(3)}, 2},
      {"any text with the other filters",
       ORDER_NET,
       false,
       false,
       "tower",
       "linux",
       "",
       0,
       100,
       {id(4), id(3)},
       2},
      {"kernels, most first",
       ORDER_KERNELS,
       false,
       false,
       "",
       "",
       "",
       0,
       100,
       {id(4), id(1), id(3), id(6), id(2)},
       5},
      {"kernels, fewest first",
       ORDER_KERNELS,
       true,
       false,
       "",
       "",
       "",
       0,
       100,
       {id(2), id(6), id(3), id(1), id(4)},
       5},
      {"each processor's best, the lower id of a tie",
       ORDER_NET,
       false,
       true,
       "",
       "",
       "",
       0,
       100,
       {id(2), id(3), id(6)},
       3},
      {"each processor's best among the filter's runs",
       ORDER_NET,
       false,
       true,
       "",
       "",
       "linux",
       0,
       100,
       {id(3), id(1), id(6)},
       3},
      {"each processor's best in another order, paged",
       ORDER_KERNELS,
       false,
       true,
       "",
       "",
       "",
       1,
       1,
       {id(6)},
       3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ListQuery q = all_runs();
    q.order = c.order;
    q.ascending = c.ascending;
    q.best_per_processor = c.best_per_processor;
    q.model_text = c.model;
    q.any_text = c.any;
    q.system_text = c.system;
    q.offset = c.offset;
    q.limit = c.limit;
    int64_t total = 0;
    EXPECT_EQ(ids_of(q, &total), c.ids);
    EXPECT_EQ(total, c.total);
  }
}

TEST_P(StoreTest, HidesDeletesAndGivesThePersonalFieldsToTheAdministrator) {
  const int64_t first = add(sample_run(1));
  const int64_t second = add(sample_run(2));
  std::string error;
  ASSERT_EQ(store_set_hidden(store_, first, true, &error), STORE_OK);
  EXPECT_EQ(ids_of(all_runs()), std::vector<int64_t>{second});
  ListQuery with_hidden = all_runs();
  with_hidden.with_hidden = true;
  EXPECT_EQ(ids_of(with_hidden), (std::vector<int64_t>{second, first}));
  RunSummary summary;
  std::string file, verification;
  EXPECT_EQ(store_get_run(store_, first, false, &summary, &file, &verification, &error),
            STORE_NOT_FOUND);
  ASSERT_EQ(store_get_run(store_, first, true, &summary, &file, &verification, &error), STORE_OK);
  EXPECT_TRUE(summary.hidden);

  std::vector<PersonalFields> fields;
  ASSERT_EQ(store_personal_fields(store_, &fields, &error), STORE_OK);
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].id, first);
  EXPECT_EQ(fields[0].name, "Name 1");
  EXPECT_EQ(fields[0].address, "Street 1, City, ST, Country");
  EXPECT_EQ(fields[1].email, "person2@example.org");

  EXPECT_EQ(store_delete_run(store_, second, RUN_WITHDRAWN, &error), STORE_OK);
  EXPECT_EQ(store_delete_run(store_, second, RUN_WITHDRAWN, &error), STORE_NOT_FOUND);
  EXPECT_EQ(store_set_hidden(store_, second, true, &error), STORE_NOT_FOUND);
  EXPECT_EQ(ids_of(with_hidden), std::vector<int64_t>{first});
  // A deleted run's id is never given again.
  EXPECT_GT(add(sample_run(2)), second);
  // A withdrawn run's file is forgotten; one the administrator deleted is kept, for good.
  EXPECT_EQ(store_find_deleted(store_, sample_run(2).content_hash, &error), STORE_NOT_FOUND);
  EXPECT_EQ(store_delete_run(store_, first, RUN_DELETED_FOR_GOOD, &error), STORE_OK);
  EXPECT_EQ(store_delete_run(store_, first, RUN_DELETED_FOR_GOOD, &error), STORE_NOT_FOUND);
  EXPECT_EQ(store_find_deleted(store_, sample_run(1).content_hash, &error), STORE_OK) << error;
}

// A run's machine facts come back field by field (each one unlike the others, so that a cell
// read into another field shows) and go with the run; a run sent without them has none.
TEST_P(StoreTest, KeepsMachineFactsApartAndDropsThemWithTheRun) {
  NewRun sent = sample_run(1);
  sent.has_machine_facts = true;
  sent.machine_facts = MachineFacts{"AMD EPYC 7B13",
                                    2450.5,
                                    3500.25,
                                    64,
                                    32768,
                                    524288,
                                    33554432,
                                    270582939648,
                                    "Debian GNU/Linux 12 (bookworm)",
                                    "6.1.0-18-amd64",
                                    0,
                                    "",
                                    "schedutil"};
  const int64_t with = add(sent);
  const int64_t without = add(sample_run(2));
  MachineFacts read;
  std::string error;
  ASSERT_EQ(store_machine_facts(store_, with, &read, &error), STORE_OK) << error;
  EXPECT_EQ(machine_facts_json(read), machine_facts_json(sent.machine_facts));
  EXPECT_EQ(read.hypervisor, 0);
  EXPECT_EQ(store_machine_facts(store_, without, &read, &error), STORE_NOT_FOUND);
  EXPECT_EQ(read.hypervisor, -1);
  // a run's group is named by the model name its machine reported, else by its processor text
  RunStanding standing;
  ASSERT_EQ(store_read_standing(store_, with, &standing, &error), STORE_OK) << error;
  EXPECT_EQ(standing.group_name, "AMD EPYC 7B13");
  EXPECT_TRUE(standing.group_from_facts);
  ASSERT_EQ(store_read_standing(store_, without, &standing, &error), STORE_OK) << error;
  EXPECT_EQ(standing.group_name, "Intel Xeon 50%_2");
  EXPECT_FALSE(standing.group_from_facts);
  ASSERT_EQ(store_delete_run(store_, with, RUN_WITHDRAWN, &error), STORE_OK);
  EXPECT_EQ(store_machine_facts(store_, with, &read, &error), STORE_NOT_FOUND);
}

namespace {
// Run n of processor group key with net and peak figure.
NewRun group_run(int n, const std::string& key, double figure) {
  NewRun run = sample_run(n);
  run.group_key = key;
  run.net_zelts = figure;
  run.peak_zelts = figure;
  return run;
}

// The unusual marks of runs: for each, "-" for none, "unusual" or "cleared by WHO".
std::vector<std::string> unusual_marks(Store* store, const std::vector<int64_t>& runs) {
  std::vector<std::string> found;
  for (int64_t id : runs) {
    RunStanding standing;
    std::string error;
    EXPECT_EQ(store_read_standing(store, id, &standing, &error), STORE_OK) << error;
    std::string seen = "-";
    for (const RunMark& mark : standing.marks) {
      if (mark.kind != MARK_UNUSUAL) continue;
      seen = mark.cleared ? "cleared by " + mark.cleared_by : "unusual";
    }
    found.push_back(seen);
  }
  return found;
}
}  // namespace

/*
** Each run added judges its group's runs anew: an outlier that came first is marked once five
** others have come, and loses the mark when the group grows broad enough to hold it; a mark an
** administrator cleared stays, cleared, whatever the group says later, and its record (who
** cleared it) is the first clearing's, whoever clears it again.
*/
TEST_P(StoreTest, JudgesAGroupAnewAsItGrows) {
  std::vector<int64_t> runs;
  int n = 1;
  const auto add_figures = [&](const std::string& key, const std::vector<double>& figures) {
    for (double figure : figures) runs.push_back(add(group_run(n++, key, figure)));
  };
  add_figures("grows", {150, 100, 98, 103, 101});
  EXPECT_EQ(unusual_marks(store_, runs), std::vector<std::string>(5, "-"));
  add_figures("grows", {99});
  EXPECT_EQ(unusual_marks(store_, runs),
            (std::vector<std::string>{"unusual", "-", "-", "-", "-", "-"}));
  add_figures("other", {900});  // another group's run judges only its own
  EXPECT_EQ(unusual_marks(store_, {runs[0]}), std::vector<std::string>{"unusual"});
  add_figures("grows", {120, 130, 140, 145, 155});
  EXPECT_EQ(unusual_marks(store_, runs), std::vector<std::string>(12, "-"));

  runs.clear();
  add_figures("cleared", {10, 20, 20.5, 19.5, 20.2, 19.8});
  std::string error;
  ASSERT_EQ(store_clear_mark(store_, runs[0], MARK_UNUSUAL, "Ada", 1700000000, "", &error),
            STORE_OK)
      << error;
  add_figures("cleared", {20.1});  // still unusual: the cleared mark is not raised again
  EXPECT_EQ(unusual_marks(store_, {runs[0]}), std::vector<std::string>{"cleared by Ada"});
  // Cleared again, by another: the first record stays.
  ASSERT_EQ(store_clear_mark(store_, runs[0], MARK_UNUSUAL, "Eve", 1800000000, "again", &error),
            STORE_OK)
      << error;
  EXPECT_EQ(unusual_marks(store_, {runs[0]}), std::vector<std::string>{"cleared by Ada"});
  add_figures("cleared", {10.5, 11, 12, 13, 14, 15, 16});  // no longer unusual: the record stays
  EXPECT_EQ(unusual_marks(store_, {runs[0]}), std::vector<std::string>{"cleared by Ada"});
}

// A run sent again as another file (a new date, other answers) has the same figures: the copies
// count as one measurement, so that they never clear the first's unusual mark, nor outvote the
// group by their number.
TEST_P(StoreTest, JudgesARunSentAgainAsOne) {
  std::vector<int64_t> runs;
  int n = 1;
  for (double figure : {100.0, 98.0, 103.0, 101.0, 99.0, 150.0}) {
    runs.push_back(add(group_run(n++, "resent", figure)));
  }
  EXPECT_EQ(unusual_marks(store_, {runs.back()}), std::vector<std::string>{"unusual"});
  for (int copy = 0; copy < 6; ++copy) runs.push_back(add(group_run(n++, "resent", 150)));
  EXPECT_EQ(unusual_marks(store_, runs),
            (std::vector<std::string>{"-", "-", "-", "-", "-", "unusual", "unusual", "unusual",
                                      "unusual", "unusual", "unusual", "unusual"}));
}

// Uploads to one group from several connections at once leave the marks a one-by-one arrival
// would: each judges the group with the runs of those before it.
TEST_P(StoreTest, JudgesAGroupAsOneWhenRunsArriveTogether) {
  const std::vector<double> figures = {100, 98, 103, 101, 99, 102, 97, 100.5, 250};
  std::vector<int64_t> runs(figures.size());
  std::vector<std::thread> senders;
  for (size_t i = 0; i < figures.size(); ++i) {
    senders.emplace_back(
        [&, i] { runs[i] = add(group_run(static_cast<int>(i) + 1, "together", figures[i])); });
  }
  for (std::thread& sender : senders) sender.join();
  std::vector<std::string> expected(figures.size(), "-");
  expected.back() = "unusual";
  EXPECT_EQ(unusual_marks(store_, runs), expected);
}

TEST_P(StoreTest, RefusesADatabaseOfANewerSchema) {
  std::string error;
  ASSERT_TRUE(run_sql(target_, "UPDATE schema_version SET version = 99", &error)) << error;
  EXPECT_EQ(store_open(target_, STORE_TOOL, 1, COMMIT_SYNC_NORMAL, &error), nullptr);
  EXPECT_EQ(error, "the database's schema version 99 is newer than this program's " +
                       std::to_string(SCHEMA_VERSION));
}

// A SQLite archive is copied whole while another thread writes to it; PostgreSQL's is pg_dump's.
TEST_P(StoreTest, BacksUpWhileWriting) {
  add(sample_run(1));
  std::atomic<bool> writing{true};
  std::thread writer([&] {
    for (int n = 2; writing && n < 2000; ++n) add(sample_run(n));
  });
  const std::string copy = scratch_folder() + "/copy.sqlite";
  std::string error;
  const StoreStatus status = store_backup(store_, copy, &error);
  writing = false;
  writer.join();
  if (GetParam() == POSTGRES) {
    EXPECT_EQ(status, STORE_ERROR);
    EXPECT_EQ(error, "a PostgreSQL archive is copied with pg_dump, not by this command");
    return;
  }
  ASSERT_EQ(status, STORE_OK) << error;
  Store* backup = store_open(copy, STORE_TOOL, 1, COMMIT_SYNC_NORMAL, &error);
  ASSERT_NE(backup, nullptr) << error;
  EXPECT_EQ(store_found_version(backup), SCHEMA_VERSION);
  ListQuery q = all_runs();
  std::vector<RunSummary> runs;
  int64_t total = 0;
  ASSERT_EQ(store_list_runs(backup, &q, &runs, &total, &error), STORE_OK);
  EXPECT_GE(total, 1);
  store_close(backup);
}

INSTANTIATE_TEST_SUITE_P(Backends, StoreTest, testing::Values(SQLITE, POSTGRES), backend_name);
