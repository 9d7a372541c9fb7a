// Read from the sources: every log line that prints a name, a path, an identifier or
// another text that may come from outside passes it through bounded_text (or one of
// the few wrappers around it), so that a line break in it cannot forge a record.
// The rule: an argument of a log call (QVLOG, a std::cerr chain) that holds a
// variable or call named like such a text (its last word "name", "path", "text",
// "label", "key", ...) and calls no escaping helper is reported with its place,
// unless the allow-list below says why that text is the program's own. A function
// that logs one of its parameters as it is (a message made by its caller) makes
// each of its calls a log call of the argument given for that parameter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Calls that escape, or that wrap a call that does.
const std::regex kEscapingCall(
    R"(\b(QuotedName|DoubleQuotedName|ShownName|Capped|CappedDump|compact|value_text)\s*\()");

// Words that, ending a variable's or a call's name, say it holds a name or a text.
const std::set<std::string, std::less<>> kTextWords = {
    "name", "names", "path",    "paths",      "file",     "files",     "filename", "folder",
    "dir",  "root",  "label",   "labels",     "key",      "keys",      "text",     "texts",
    "line", "lines", "expr",    "expression", "nucleus",  "url",       "address",  "identifier",
    "id",   "idstr", "comment", "title",      "datatype", "directory", "schema"};

// Run-together names whose end is such a word ("fullname", "chname").
const std::string_view kTextEndings[] = {"name", "path", "file", "label", "datatype"};

// The program's own texts wherever they are logged: channel, entity, class and kind
// names from its tables, and numbers that only sound like names.
const std::set<std::string, std::less<>> kProgramTexts = {"chname",        "ent_names", "type_name", "GetClassName",
                                                          "OtherKindName", "bufferId",  "windowID"};

struct Allowed {
  std::string_view file;  // relative to the source root
  std::string_view identifier;
  std::string_view why;
};

// Reviewed sites that log a text the program itself wrote.
constexpr Allowed kAllowed[] = {
    {"src/app/views/ListOpWidget.cpp", "name", "a basis operator name from the program's table"},
    {"src/app/views/ListOpWidgetRows.cpp", "name", "a basis operator name from the program's table"},
    {"src/app/shell/QuorvaneAppSkin.cpp", "name", "one of the program's font names"},
    {"src/app/main/MainFrameKeys.cpp", "Name", "the event type's name from the program's table"},
    {"src/app/main/MainFrameKeys.cpp", "key", "the key's code, a number"},
    {"src/app/main/MainFrameUpdate.cpp", "ErrorsLogLine", "the sequence's messages, each escaping what it quotes"},
    {"src/platform/WindowLimits.cpp", "Text", "a rectangle's numbers"},
    {"src/platform/PortMain.cpp", "VersionText", "the program's version"},
    {"src/platform/GLContext.cpp", "name", "the GL extension the program asks for"},
    {"src/platform/PortMain.cpp", "file", "one of the program's file names"},
};

struct SourceFile {
  std::string shown;  // relative to the source root
  std::string text;
};

struct LogCall {
  std::string file;
  int line = 0;
  std::vector<std::string> arguments;
  size_t at = 0;  // where the call stands in its file's text
};

// The index just past the literal (string, raw string or character) that starts at `at`.
size_t PastLiteral(const std::string& text, size_t at) {
  if (text[at] == '"' && at > 0 && text[at - 1] == 'R') {
    const size_t open = text.find('(', at);
    const std::string close = ")" + text.substr(at + 1, open - at - 1) + "\"";
    const size_t end = text.find(close, open);
    return end == std::string::npos ? text.size() : end + close.size();
  }
  const char quote = text[at];
  size_t i = at + 1;
  while (i < text.size() && text[i] != quote) i += text[i] == '\\' ? 2 : 1;
  return std::min(i + 1, text.size());
}

bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Splits `text` (from `at`, inside one level of parentheses, or a statement when
// `until_semicolon`) at the top-level `separator`; `end` receives where it stopped.
std::vector<std::string> SplitTopLevel(const std::string& text, size_t at, std::string_view separator,
                                       bool until_semicolon, size_t& end) {
  std::vector<std::string> parts(1);
  int depth = 0;
  size_t i = at;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
      const size_t past = PastLiteral(text, i);
      parts.back() += text.substr(i, past - i);
      i = past - 1;
      continue;
    }
    if (c == '/' && i + 1 < text.size() && text[i + 1] == '/') {
      i = text.find('\n', i);
      if (i == std::string::npos) break;
      continue;
    }
    if (c == '(' || c == '[' || c == '{') ++depth;
    if (c == ')' || c == ']' || c == '}') {
      if (depth == 0 && !until_semicolon) break;
      --depth;
    }
    if (until_semicolon && depth == 0 && c == ';') break;
    if (depth == 0 && text.compare(i, separator.size(), separator) == 0) {
      parts.emplace_back();
      i += separator.size() - 1;
      continue;
    }
    parts.back() += c;
  }
  end = i;
  return parts;
}

// One line, trimmed: an argument may run over several.
std::string OnOneLine(const std::string& argument) {
  std::string out;
  for (const char c : argument) {
    const bool blank = std::isspace(static_cast<unsigned char>(c));
    if (blank && (out.empty() || out.back() == ' ')) continue;
    out += blank ? ' ' : c;
  }
  if (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::vector<std::string> OnOneLine(std::vector<std::string> arguments) {
  for (std::string& argument : arguments) argument = OnOneLine(argument);
  return arguments;
}

int LineAt(const std::string& text, size_t at) {
  return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

std::vector<LogCall> LogCallsIn(const SourceFile& file) {
  const std::string& text = file.text;
  const std::string& shown = file.shown;
  std::vector<LogCall> calls;
  const auto starts_token = [&](size_t at) { return at == 0 || !IsIdentifierChar(text[at - 1]); };
  for (size_t at = text.find("QVLOG("); at != std::string::npos; at = text.find("QVLOG(", at + 1)) {
    const size_t line_start = text.rfind('\n', at) + 1;
    if (!starts_token(at) || text.compare(line_start, 7, "#define") == 0) continue;
    size_t end = 0;
    std::vector<std::string> arguments = SplitTopLevel(text, at + 6, ",", false, end);
    arguments.erase(arguments.begin());  // the level
    calls.push_back({shown, LineAt(text, at), OnOneLine(std::move(arguments)), at});
  }
  for (size_t at = text.find("std::cerr"); at != std::string::npos; at = text.find("std::cerr", at + 1)) {
    size_t end = 0;
    std::vector<std::string> arguments = SplitTopLevel(text, at, "<<", true, end);
    arguments.erase(arguments.begin());  // the stream
    calls.push_back({shown, LineAt(text, at), OnOneLine(std::move(arguments)), at});
  }
  return calls;
}

std::string WithoutLiterals(const std::string& argument) {
  std::string out;
  for (size_t i = 0; i < argument.size(); ++i) {
    if (argument[i] == '"' || argument[i] == '\'') {
      const size_t past = PastLiteral(argument, i);
      out += "\"\"";
      i = past - 1;
    } else {
      out += argument[i];
    }
  }
  return out;
}

// The words of an identifier, lower case: "WorkingDirectoryName" gives working,
// directory, name; "GetID" gives get, id.
std::vector<std::string> WordsOf(const std::string& identifier) {
  std::vector<std::string> words(1);
  for (size_t i = 0; i < identifier.size(); ++i) {
    const char c = identifier[i];
    const bool upper = std::isupper(static_cast<unsigned char>(c));
    const bool after_lower = i > 0 && std::islower(static_cast<unsigned char>(identifier[i - 1]));
    if (c == '_' || (upper && after_lower)) {
      if (!words.back().empty()) words.emplace_back();
      if (c == '_') continue;
    }
    words.back() += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (words.back().empty()) words.pop_back();
  return words;
}

bool NamesAText(const std::string& identifier) {
  const std::vector<std::string> words = WordsOf(identifier);
  if (words.empty()) return false;
  if (kTextWords.count(words.back())) return true;
  std::string joined;
  for (const std::string& word : words) joined += word;
  return std::any_of(std::begin(kTextEndings), std::end(kTextEndings),
                     [&](std::string_view ending) { return joined.ends_with(ending); });
}

bool IsConstantName(const std::string& identifier) {
  if (identifier.size() > 1 && identifier[0] == 'k' && std::isupper(static_cast<unsigned char>(identifier[1])))
    return true;
  return std::none_of(identifier.begin(), identifier.end(),
                      [](char c) { return std::islower(static_cast<unsigned char>(c)); });
}

// A number however it is named (a cast to a number, a size, a count, a 1-or-0 choice)
// or a choice between two of the program's literals.
bool IsNumberOrLiteralChoice(const std::string& argument) {
  static const std::regex numeric(
      R"(^\s*((static_cast<\s*)?(int|unsigned|uint32_t|int32_t|uint64_t|int64_t|long|double|size_t)\s*>?\s*\(.*)"
      R"(|.*(\.|->)(size|length|count|empty)\([^()]*\)\s*)"
      R"(|.*\?\s*(-?\d+|"")\s*:\s*(-?\d+|"")\s*)$)");
  return std::regex_match(argument, numeric);
}

// The argument without what stands inside its calls' parentheses: `Clause(object, name)`
// shows what Clause returns, not `name`; a whole parenthesised argument is unwrapped.
std::string OutsideParentheses(std::string argument) {
  while (argument.size() >= 2 && argument.front() == '(' && argument.back() == ')')
    argument = argument.substr(1, argument.size() - 2);
  std::string out;
  int depth = 0;
  for (const char c : argument) {
    if (c == ')' || c == ']') --depth;
    if (depth == 0) out += c;
    if (c == '(' || c == '[') ++depth;
  }
  return out;
}

bool IsAllowed(const LogCall& call, const std::string& identifier) {
  if (kProgramTexts.count(identifier)) return true;
  return std::any_of(std::begin(kAllowed), std::end(kAllowed), [&](const Allowed& allowed) {
    return call.file == allowed.file && identifier == allowed.identifier;
  });
}

// "file:line: argument (identifier)" for each argument that shows a text unescaped.
std::vector<std::string> UnescapedTexts(const LogCall& call) {
  std::vector<std::string> found;
  for (const std::string& raw : call.arguments) {
    const std::string whole = WithoutLiterals(raw);
    if (std::regex_search(whole, kEscapingCall) || IsNumberOrLiteralChoice(whole)) continue;
    const std::string argument = OutsideParentheses(whole);
    for (size_t i = 0; i < argument.size();) {
      if (!IsIdentifierChar(argument[i]) || std::isdigit(static_cast<unsigned char>(argument[i]))) {
        ++i;
        continue;
      }
      size_t end = i;
      while (end < argument.size() && IsIdentifierChar(argument[end])) ++end;
      const std::string identifier = argument.substr(i, end - i);
      const bool qualifier = argument.compare(end, 2, "::") == 0;
      i = end;
      if (qualifier || IsConstantName(identifier) || !NamesAText(identifier) || IsAllowed(call, identifier)) continue;
      found.push_back(call.file + ":" + std::to_string(call.line) + ": " + raw + " (" + identifier + ")");
      break;
    }
  }
  return found;
}

std::vector<SourceFile> SourcesUnder(const std::string& tree) {
  const fs::path root = QV_SOURCE_DIR;
  std::vector<SourceFile> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / tree)) {
    const std::string extension = entry.path().extension().string();
    if (!entry.is_regular_file() ||
        (extension != ".cpp" && extension != ".h" && extension != ".l" && extension != ".y"))
      continue;
    std::ifstream in(entry.path(), std::ios::binary);
    files.push_back({entry.path().lexically_relative(root).generic_string(),
                     std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())});
  }
  return files;
}

// ---- Parameters that a function logs as they are ------------------------------------

// The blocks ("{" to "}") of a text, as pairs of offsets, literals and comments skipped.
std::vector<std::pair<size_t, size_t>> BlocksOf(const std::string& text) {
  std::vector<std::pair<size_t, size_t>> blocks;
  std::vector<size_t> open;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || (c == '\'' && !(i > 0 && std::isxdigit(static_cast<unsigned char>(text[i - 1]))))) {
      i = PastLiteral(text, i) - 1;
    } else if (text.compare(i, 2, "//") == 0) {
      i = std::min(text.find('\n', i), text.size());
    } else if (text.compare(i, 2, "/*") == 0) {
      i = std::min(text.find("*/", i + 2) + 1, text.size());
    } else if (c == '{') {
      open.push_back(i);
    } else if (c == '}' && !open.empty()) {
      blocks.emplace_back(open.back(), i);
      open.pop_back();
    }
  }
  return blocks;
}

// The last identifier of a parameter declaration ("const std::string& why" gives
// "why"), or "" for anything else: an argument, a loop's range, a condition.
std::string DeclaredName(const std::string& parameter) {
  static const std::regex declaration(R"(^\s*(const\s+)?[\w:<>]+(\s+const)?(\s*[&*]+\s*|\s+)(\w+)(\s*=[^;]*)?$)");
  std::smatch match;
  return std::regex_match(parameter, match, declaration) ? match[4].str() : "";
}

// The same for a parameter that holds a text (a string, a view of one, a C string).
std::string DeclaredTextName(const std::string& parameter) {
  static const std::regex text_type(R"(^\s*(const\s+)?(std::)?(string|string_view|char)\b[^<]*$)");
  return std::regex_search(parameter, text_type) ? DeclaredName(parameter) : "";
}

// Words whose parentheses hold no parameters.
const std::set<std::string, std::less<>> kStatementWords = {"if", "for", "while", "switch", "catch", "return"};

// A function (or a lambda, by the name it is stored under) and the index of a
// parameter of it that it logs as it is.
struct LoggedParameter {
  std::string function;
  size_t index = 0;
  std::string lambda_file;  // a lambda is called only in the file that defines it
  bool operator<(const LoggedParameter& other) const {
    return std::tie(function, index, lambda_file) < std::tie(other.function, other.index, other.lambda_file);
  }
};

// The parameter `identifier` of the innermost function around `at` that declares it.
std::optional<LoggedParameter> EnclosingParameter(const SourceFile& file, size_t at, const std::string& identifier) {
  static const std::regex before_body(R"((\)\s*(const|override|noexcept|mutable|final|\s|->\s*[\w:<>&*]+)*)$)");
  static const std::regex lambda_name(R"((\w+)\s*=\s*$)");
  static const std::regex function_name(R"((\w+)\s*$)");
  const std::string& text = file.text;
  std::vector<std::pair<size_t, size_t>> around;
  for (const auto& block : BlocksOf(text))
    if (block.first < at && at < block.second) around.push_back(block);
  std::sort(around.begin(), around.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  for (const auto& [open, close] : around) {
    // What stands between a parameter list and its body is short.
    const size_t from = open > 200 ? open - 200 : 0;
    const std::string before = text.substr(from, open - from);
    std::smatch head;
    if (!std::regex_search(before, head, before_body)) continue;
    const size_t list_end = from + static_cast<size_t>(head.position(1));
    int depth = 0;
    size_t list_begin = list_end;
    for (size_t i = list_end + 1; i-- > 0;) {
      if (text[i] == ')') ++depth;
      if (text[i] == '(' && --depth == 0) {
        list_begin = i;
        break;
      }
    }
    size_t end = 0;
    const std::vector<std::string> parameters = SplitTopLevel(text, list_begin + 1, ",", false, end);
    size_t index = parameters.size();
    for (size_t i = 0; i < parameters.size(); ++i)
      if (DeclaredTextName(OnOneLine(parameters[i])) == identifier) index = i;
    if (index == parameters.size()) continue;
    // The name before the list, or a lambda's capture and the name it is stored under.
    const size_t callee_from = list_begin > 200 ? list_begin - 200 : 0;
    std::string callee = text.substr(callee_from, list_begin - callee_from);
    while (!callee.empty() && std::isspace(static_cast<unsigned char>(callee.back()))) callee.pop_back();
    std::smatch name;
    if (!callee.empty() && callee.back() == ']') {
      const size_t capture = callee.rfind('[');
      const std::string before_capture = callee.substr(0, capture == std::string::npos ? 0 : capture);
      if (std::regex_search(before_capture, name, lambda_name)) return LoggedParameter{name[1], index, file.shown};
    } else if (std::regex_search(callee, name, function_name) && !kStatementWords.count(name[1].str())) {
      return LoggedParameter{name[1], index, ""};
    }
  }
  return std::nullopt;
}

bool IsBareIdentifier(const std::string& argument) {
  static const std::regex bare(R"(^[A-Za-z_]\w*$)");
  return std::regex_match(argument, bare);
}

// Each call of `logged`'s function as a log call of the argument it gives the parameter.
std::vector<LogCall> CallsGiving(const LoggedParameter& logged, const std::vector<SourceFile>& files) {
  std::vector<LogCall> calls;
  for (const SourceFile& file : files) {
    if (!logged.lambda_file.empty() && file.shown != logged.lambda_file) continue;
    const std::string& text = file.text;
    for (size_t at = text.find(logged.function); at != std::string::npos; at = text.find(logged.function, at + 1)) {
      size_t open = at + logged.function.size();
      while (open < text.size() && text[open] == ' ') ++open;
      if ((at > 0 && IsIdentifierChar(text[at - 1])) || open >= text.size() || text[open] != '(') continue;
      size_t end = 0;
      std::vector<std::string> arguments = OnOneLine(SplitTopLevel(text, open + 1, ",", false, end));
      if (arguments.size() <= logged.index || !DeclaredName(arguments[logged.index]).empty()) continue;
      calls.push_back({file.shown, LineAt(text, at), {arguments[logged.index]}, at});
    }
  }
  return calls;
}

// The log calls, and the calls of every function that logs a parameter as it is,
// followed as far as the parameter is handed on.
std::vector<LogCall> AllLogCalls(const std::vector<SourceFile>& files) {
  std::vector<LogCall> pending;
  for (const SourceFile& file : files)
    for (LogCall& call : LogCallsIn(file)) pending.push_back(std::move(call));
  std::vector<LogCall> calls;
  std::set<LoggedParameter> followed;
  while (!pending.empty()) {
    LogCall call = std::move(pending.back());
    pending.pop_back();
    const auto file =
        std::find_if(files.begin(), files.end(), [&](const SourceFile& f) { return f.shown == call.file; });
    for (const std::string& argument : call.arguments) {
      if (!IsBareIdentifier(argument) || NamesAText(argument) || IsConstantName(argument)) continue;
      const std::optional<LoggedParameter> parameter = EnclosingParameter(*file, call.at, argument);
      if (!parameter || !followed.insert(*parameter).second) continue;
      for (LogCall& given : CallsGiving(*parameter, files)) pending.push_back(std::move(given));
    }
    calls.push_back(std::move(call));
  }
  return calls;
}

std::vector<std::string> UnescapedTextsIn(const std::vector<SourceFile>& files) {
  std::vector<std::string> unescaped;
  for (const LogCall& call : AllLogCalls(files))
    for (std::string& place : UnescapedTexts(call)) unescaped.push_back(std::move(place));
  std::sort(unescaped.begin(), unescaped.end());
  return unescaped;
}

// The rule itself, on sources made for it: a message built from a name by the caller
// of a function (or lambda) that logs its parameter as it is, also when handed on.
TEST(LoggedTextSourcesTest, AParameterLoggedAsItIsMakesEachCallALogCall) {
  const std::vector<SourceFile> files = {
      {"src/a.cpp",
       "void Store::Set(const char* name, const std::string& unknown_message) {\n"
       "  if (!Has(name)) QVLOG(WARN, unknown_message);\n"
       "}\n"
       "void Store::Echo(const std::string& message) { std::cerr << \"echo \" << message << \"\\n\"; }\n"
       "void Store::Warn(const std::string& message) { Echo(message); }\n"
       "bool Shot(const std::string& filename) {\n"
       "  const auto fail = [](const std::string& reason, const std::string& logged) {\n"
       "    QVLOG(ERROR, logged, \"\\n\");\n"
       "    return false;\n"
       "  };\n"
       "  if (bad) return fail(\"unreadable\", \"read failed: \" + filename);\n"
       "  return fail(\"unwritable\", \"write failed: \" + bounded_text::ShownName(filename));\n"
       "}\n"},
      {"src/b.cpp",
       "void Use(Store& s, const std::string& name) {\n"
       "  s.Set(name.c_str(), \"unknown pref \" + name + \"\\n\");\n"
       "  s.Set(name.c_str(), \"unknown pref \" + bounded_text::QuotedName(name) + \"\\n\");\n"
       "  s.Warn(\"unknown label: \" + label);\n"
       "}\n"},
  };
  const std::vector<std::string> expected = {
      R"(src/a.cpp:11: "read failed: " + filename (filename))",
      R"(src/b.cpp:2: "unknown pref " + name + "\n" (name))",
      R"(src/b.cpp:4: "unknown label: " + label (label))",
  };
  EXPECT_EQ(UnescapedTextsIn(files), expected);
}

TEST(LoggedTextSourcesTest, EveryLoggedNamePathOrTextGoesThroughTheEscapingHelper) {
  const std::vector<SourceFile> files = SourcesUnder("src");
  ASSERT_GT(AllLogCalls(files).size(), 400u) << "the log calls were not found under " << QV_SOURCE_DIR;
  const std::vector<std::string> unescaped = UnescapedTextsIn(files);
  EXPECT_TRUE(unescaped.empty()) << [&] {
    std::ostringstream out;
    for (const std::string& place : unescaped) out << place << "\n";
    return out.str();
  }();
}

// The toolkit knows no program header: its messages go through its one sink, which
// the program routes into the log through the helper (tested with the platform), so
// nothing of it may write around that sink.
TEST(LoggedTextSourcesTest, TheToolkitWritesMessagesOnlyThroughItsSink) {
  const fs::path root = QV_SOURCE_DIR;
  const std::regex direct_write(R"(\b(fprintf|fputs|puts|printf)\s*\(|std::(cerr|cout)\b)");
  std::vector<std::string> writes;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / "kit")) {
    const std::string shown = entry.path().lexically_relative(root).generic_string();
    if (!entry.is_regular_file() || shown == "kit/tb/tb_debug.cpp") continue;  // the sink's fallback
    std::ifstream in(entry.path());
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
      const std::string code = line.substr(0, line.find("//"));
      if (std::regex_search(code, direct_write)) writes.push_back(shown + ":" + std::to_string(number) + ": " + line);
    }
  }
  EXPECT_TRUE(writes.empty()) << [&] {
    std::ostringstream out;
    for (const std::string& write : writes) out << write << "\n";
    return out.str();
  }();
}

}  // namespace
