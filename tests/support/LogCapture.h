// What the log writes to stdout, captured from construction until Text() or
// the end of the scope. Take the text before asserting: failure messages
// printed while capturing would be swallowed.
#pragma once
#include <string>
#include <vector>

namespace testsupport {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Everything logged so far; ends the capture.
  const std::string& Text();
  bool Contains(const std::string& piece) { return Text().find(piece) != std::string::npos; }
  int CountOf(const std::string& piece);
  // A record of that level ("ERROR", "WARN", ...) whose message starts with `message`.
  bool Has(const std::string& level, const std::string& message);
  // A whole logged message, as a record ends one that ends in a newline.
  bool HasMessage(const std::string& message) { return Contains(" " + message + "\033[m\n"); }
  // "LEVEL:message" as Has; any other text as Contains.
  bool Logged(const std::string& entry);
  // The message of each record that ended its line, without level, place and colour:
  // a message holding a control character could split or colour the line.
  std::vector<std::string> Messages();
  // Whether no message holds a control character: nothing a line quoted wrote, split or
  // coloured a record of its own.
  bool EveryMessageIsOneLine();

 private:
  bool done_ = false;
  std::string text_;
};

// Non-overlapping occurrences of `piece` in `text`.
int CountOf(const std::string& text, const std::string& piece);

}  // namespace testsupport
