// The program's fixed console texts and the trailer of the results file, as a user sees them.
#include "expected_text.h"

// Holds the console and results-file text that a run is compared with. One index ties it together:
// prompt i asks for answer i, and trailer() puts answer i at a fixed place in the file, so adding
// or moving a question means changing both arrays, trailer() and QUESTION_COUNT together. An array
// given too few entries still compiles, but the missing prompt is then a null pointer, which
// questionnaire_console() must not append.
const std::array<const char*, QUESTION_COUNT> QUESTION_PROMPTS = {
    "\nEnter your name: ",
    "\nEnter your address: ",
    "\nEnter your City: ",
    "\nEnter your State: ",
    "\nEnter your Country: ",
    "\nEnter your email Address: ",
    "\nEnter the Date: ",
    "\nEnter the machine model name and number: ",
    "\nEnter the Operating System Version: ",
    "\nEnter the processor type and name: ",
    "\nEnter your clock rate in MHz: ",
    "\nEnter the amount of RAM: ",
    "\nEnter the primary/on-chip cache size: ",
    "\nEnter the secondary cache size: ",
};

// The empty fourth answer must still keep its place in the address line, and the double blank and
// the tab show up any squeezing of blanks.
const Answers SAMPLE_ANSWERS = {
    "Ada  Lovelace",
    "12 Engine Row, Flat 3",
    "London",
    "",
    "United Kingdom",
    "ada@example.org",
    "10 December 1994",
    "Model 7100/66",
    "System 7.5",
    "PowerPC 601",
    "66",
    "16 MB\tpaged",
    "32 KB",
    "256 KB",
};

std::string questionnaire_console(bool accepted) {
  std::string shown = SUBMIT_QUESTION;
  if (accepted) {
    // The prompts follow one another directly, since the expected text leaves out the typed
    // answers and their line ends.
    for (const char* prompt : QUESTION_PROMPTS) shown += prompt;
    shown += "\n\nThanks for the information. Now email the file \"VANT.results\" to:\n\t\t";
    shown += VANT_CONTACT_ADDRESS;
    shown += "\n";
  }
  return shown;
}

std::string trailer(const Answers& a, const std::string& net_zelts) {
  return "#Name: " + a[0] + "\r\n" +                                               //
         "#Address: " + a[1] + ", " + a[2] + ", " + a[3] + ", " + a[4] + "\r\n" +  //
         "#Email: " + a[5] + "\r\n" +                                              //
         "#Date Taken: " + a[6] + "\r\n" +                                         //
         "#Vendor: Apple\r\n" +                                                    //
         "#Model name/number: " + a[7] + "\r\n" +                                  //
         "#Operating System: " + a[8] + "\r\n" +                                   //
         "#Processor: " + a[9] + "\r\n" +                                          //
         "#Clock Rate: " + a[10] + "\r\n" +                                        //
         "#Memory Size: " + a[11] + "\r\n" +                                       //
         "#Primary Cache: " + a[12] + "\r\n" +                                     //
         "#Secondary Cache: " + a[13] + "\r\n" +                                   //
         "#Vant version:\t1.0\r\n"
         "#Language Used:   C\r\n"
         "#Compiler:        Metrowerks Code Warrior 9.0\r\n"
         "#Vant Data Type for Computation: double\r\n"
         "#Vant Data Type for Indexing:    int\r\n"
         "#Net ZELTS:  " +
         net_zelts + "\r\n";
}
