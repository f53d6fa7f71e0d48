// Starts the built program in a given folder, with scripted input or on a pseudo-terminal.
#ifndef VANT_TESTS_PROGRAM_RUN_H
#define VANT_TESTS_PROGRAM_RUN_H

#include <sys/resource.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// How the program is started; its clock runs fast unless asked, so a whole run takes seconds.
struct RunSetup {
  std::string input;                        // all of standard input; it ends after this
  rlim_t address_space = 0;                 // bytes the process may map; 0 for no limit
  std::vector<std::string> arguments = {};  // after the program's name, each one word
  std::string program = {};                 // the path of another built program; empty: vant
  bool real_clock = false;                  // the clock at its own speed: a millisecond's tick
                                            // then outlasts the kernel's smallest runs
  std::string clock_file = {};  // when set, the sped-up clock's setting is read from this file
                                // at every reading, so a test can change it during the run
  std::vector<std::pair<std::string, std::string>> environment = {};  // set for the program
  size_t output_limit = 0;       // standard output's reader goes away after this many bytes, as
                                 // head does; 0: it reads to the end
  std::vector<int> closed = {};  // descriptors it is started without, as with `>&-`
};

// What a finished run left behind.
struct RunOutcome {
  bool finished = false;  // false when it outlived the deadline and was killed
  int exit_status = -1;   // -1 when it ended through a signal
  int signal = 0;
  std::string console;  // standard output
  std::string errors;   // standard error
};

// Runs the program (setup.program, else vant) in folder to its end, feeding setup.input, and
// collects its output.
RunOutcome run_program(const std::string& folder, const RunSetup& setup);

/*
** The program on a pseudo-terminal, as a user at a terminal sees it: standard input, output
** and error all on the terminal, which neither echoes what is typed nor translates line ends.
*/
class TerminalRun {
 public:
  // Starts the program in folder; setup.program and setup.arguments choose it (input unused).
  explicit TerminalRun(const std::string& folder, const RunSetup& setup = {});
  ~TerminalRun();
  TerminalRun(const TerminalRun&) = delete;
  TerminalRun& operator=(const TerminalRun&) = delete;

  /*
  ** Reads the screen until text appears after everything seen at the previous call and is the
  ** last thing shown. False, with the screen so far in shown, when the program ends first or
  ** the deadline passes.
  */
  bool wait_until_shown(std::string_view text, std::string* shown) {
    return wait_for(text, true, shown);
  }

  // Like wait_until_shown, for output that goes on without waiting: whatever follows text.
  bool wait_until_seen(std::string_view text, std::string* shown) {
    return wait_for(text, false, shown);
  }

  // Types line and Return.
  void type_line(std::string_view line);

  // Types Ctrl-C, which the terminal turns into SIGINT for the program.
  void type_interrupt() { type_text("\x03"); }

  // Types Ctrl-Z, which the terminal turns into SIGTSTP for the program.
  void type_suspend() { type_text("\x1a"); }

  /*
  ** Sends signal straight to the program and waits until it has been taken, so that a second
  ** one is not merged with it while it is still pending.
  */
  void send_signal(int signal);

  // Sends SIGINT straight to the program, as send_signal does.
  void interrupt();

  // Reads until the program ends and reaps it; the console holds everything it showed.
  RunOutcome finish();

  /*
  ** Closes the terminal, as a closed terminal window does (the system hangs up the program's
  ** side), and reaps the program; the console holds what it showed before.
  */
  RunOutcome hang_up();

 private:
  // Reads the screen until text appears after everything seen before; with last, it must also
  // be the last thing shown.
  bool wait_for(std::string_view text, bool last, std::string* shown);

  // Writes text to the terminal as typed keys.
  void type_text(std::string_view text);

  int terminal_ = -1;
  pid_t child_ = -1;
  std::string screen_;
  size_t seen_ = 0;
  bool ended_ = false;
};

#endif
