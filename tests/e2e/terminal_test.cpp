// A whole run at a terminal: every prompt is on the screen before the program waits for it.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "expected_text.h"
#include "program_run.h"
#include "results_shape.h"
#include "support.h"

namespace {
TEST(Terminal, EveryPromptIsShownBeforeItsAnswerIsRead) {
  const std::string folder = fresh_folder();
  const std::string results = folder + "/VANT.results";
  std::ofstream(results) << "left from an earlier run\r\n";
  TerminalRun terminal(folder);
  std::string screen;

  // Nothing is typed until the prompt stands last on the screen: a prompt held back in a
  // buffer until input arrives would stall the run here.
  ASSERT_TRUE(terminal.wait_until_shown(MEMORY_PROMPT, &screen)) << screen;
  EXPECT_EQ(file_contents(results), "") << "the old results file is emptied before the prompt";
  terminal.type_line("2048");
  ASSERT_TRUE(terminal.wait_until_shown(SUBMIT_PROMPT, &screen)) << screen;
  terminal.type_line("Y");
  for (size_t i = 0; i < SAMPLE_ANSWERS.size(); ++i) {
    ASSERT_TRUE(terminal.wait_until_shown(QUESTION_PROMPTS[i], &screen)) << screen;
    terminal.type_line(SAMPLE_ANSWERS[i]);
  }

  const RunOutcome run = terminal.finish();
  ASSERT_TRUE(run.finished);
  EXPECT_EQ(run.exit_status, 0);
  EXPECT_TRUE(run.console.ends_with(submission_console())) << run.console;
  EXPECT_TRUE(file_contents(results).find("#Secondary Cache: 256 KB\r\n#Vant version:") !=
              std::string::npos);
}
}  // namespace
