#include "QMValidate.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>
#include <stdexcept>
#include <vector>

#include "QMNormalize.h"
#include "support/MappedFile.h"
#include "support/Utf8.h"

namespace {

const std::string Hyphens(36, '-');

// The open elements of one scan, each with where its start tag stands (a
// fault if the file ends with it open); the names are kept for reuse.
class TOpenElements {
public:
  bool Empty() const { return depth_ == 0; }
  std::size_t Depth() const { return depth_; }
  void Push(std::string_view name, const TXMLErrorInfo& where) {
    if (depth_ == open_.size()) open_.emplace_back();
    open_[depth_] = where;
    open_[depth_++].Tag.assign(name);
  }
  void Pop() { --depth_; }
  const std::string& Top(std::size_t below = 0) const { return open_[depth_ - 1 - below].Tag; }
  const TXMLErrorInfo& TopStart() const { return open_[depth_ - 1]; }

private:
  std::vector<TXMLErrorInfo> open_;
  std::size_t depth_ = 0;
};

// A UTF-16 file (with or without its byte-order mark) as UTF-8, whose tag
// names the check can read; empty for any other file.
std::string Utf16AsUtf8(std::string_view bytes) {
  if (bytes.size() < 2) return {};
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
  bool big = false;
  std::size_t start = 0;
  if (byte(0) == 0xFF && byte(1) == 0xFE) start = 2;
  else if (byte(0) == 0xFE && byte(1) == 0xFF) big = true, start = 2;
  else if (byte(0) == '<' && byte(1) == 0) big = false;
  else if (byte(0) == 0 && byte(1) == '<') big = true;
  else return {};
  std::string text;
  text.reserve(bytes.size() / 2);
  auto unit = [&](std::size_t i) { return big ? byte(i) << 8 | byte(i + 1) : byte(i + 1) << 8 | byte(i); };
  for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
    std::uint32_t code = static_cast<std::uint32_t>(unit(i));
    if (code >= 0xD800 && code < 0xDC00 && i + 3 < bytes.size()) {
      const std::uint32_t low = static_cast<std::uint32_t>(unit(i + 2));
      if (low >= 0xDC00 && low < 0xE000) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        i += 2;
      }
    }
    AppendUtf8(text, code);
  }
  return text;
}

// Whether the start tag text declares an attribute of this name.
bool DeclaresAttribute(std::string_view startTag, std::string_view name) {
  for (std::size_t at = startTag.find(name); at != std::string_view::npos; at = startTag.find(name, at + 1)) {
    const char before = at > 0 ? startTag[at - 1] : '<';
    std::size_t after = at + name.size();
    while (after < startTag.size() && (startTag[after] == ' ' || startTag[after] == '\t' || startTag[after] == '\r' ||
                                       startTag[after] == '\n'))
      ++after;
    const bool blankBefore = before == ' ' || before == '\t' || before == '\r' || before == '\n';
    if (blankBefore && after < startTag.size() && startTag[after] == '=') return true;
  }
  return false;
}

// The faults' lines, counted for them alone: a drawing has few faults and
// hundreds of thousands of lines.
void NumberLines(std::string_view text, TXMLErrorArray& errors) {
  std::vector<std::size_t> order(errors.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return errors[a].EndInx < errors[b].EndInx; });
  std::size_t counted = 0;
  std::int32_t line = 1;
  for (std::size_t i : order) {
    const std::size_t end = static_cast<std::size_t>(errors[i].EndInx);
    line += static_cast<std::int32_t>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                                 text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
    counted = end;
    errors[i].LineNumber = line;
  }
}

}  // namespace

void ValidateXMLFile(std::string_view text, TXMLErrorArray& errors) {
  errors.clear();
  const std::string utf8 = Utf16AsUtf8(text);
  if (!utf8.empty()) text = utf8;
  TOpenElements open;
  const char* const data = text.data();
  const std::size_t size = text.size();
  std::size_t position = 0;
  while (position < size) {
    const char* lt = static_cast<const char*>(std::memchr(data + position, '<', size - position));
    if (!lt) break;
    const std::size_t begin = static_cast<std::size_t>(lt - data);
    // The name: what follows "<" up to a blank, a control character or ">".
    std::size_t p = begin + 1;
    while (p < size && static_cast<unsigned char>(data[p]) >= 33 && data[p] != '>') ++p;
    const std::string_view tag(data + begin + 1, p - begin - 1);
    // The first ">" ends the tag, in comments and quoted values too.
    const char* gt = p < size ? static_cast<const char*>(std::memchr(data + p, '>', size - p)) : nullptr;
    const std::size_t close = gt ? static_cast<std::size_t>(gt - data) : size;
    const std::size_t end = gt ? close + 1 : size;
    position = end;
    const bool empty = gt && close > begin + 1 && data[close - 1] == '/';
    if (empty || tag.empty() || tag.front() == '!' || tag.front() == '?') continue;
    if (tag.front() != '/') {
      open.Push(tag, {{}, etNoCloseTag, 0, static_cast<std::int64_t>(begin), static_cast<std::int64_t>(end)});
      continue;
    }
    const std::string_view name = tag.substr(1);
    if (!open.Empty() && open.Top() == name) {
      open.Pop();
      continue;
    }
    TXMLErrorInfo fault;
    fault.BeginInx = static_cast<std::int64_t>(begin);
    fault.EndInx = static_cast<std::int64_t>(end);
    if (open.Depth() >= 2 && open.Top(1) == name) {
      // The top element was left open: both it and the one closed go.
      fault.Tag = open.Top();
      fault.ErrorType = etNoCloseTag;
      open.Pop();
      open.Pop();
    } else {
      fault.Tag = tag;
      fault.ErrorType = etNoOpenTag;
    }
    errors.push_back(std::move(fault));
  }
  // What the file leaves open at its end, innermost first, at its start tag.
  for (; !open.Empty(); open.Pop()) errors.push_back(open.TopStart());
  NumberLines(text, errors);
}

std::string XMLErrorToStr(int errorType) {
  switch (errorType) {
    case etNoOpenTag: return "No Open Tag";
    case etNoCloseTag: return "No Close Tag";
    default: return "Unknown";
  }
}

int TXMLValidation::Validate(const std::string& fileName, std::string_view bytes) {
  TXMLErrorArray errors;
  ValidateXMLFile(bytes, errors);
  return Keep(fileName, std::move(errors));
}

int TXMLValidation::Keep(const std::string& fileName, TXMLErrorArray errors) {
  fileName_ = fileName;
  errors_ = std::move(errors);
  if (listener_) listener_();
  return static_cast<int>(errors_.size());
}

namespace {

void WarnOfFaults(int count, TUserInterface& ui) {
  if (count > 0)
    ui.Warning(std::to_string(count) + " XML Syntax Errors Found\r\n" +
               "The file may not load, repair or process propterly\r\n" +
               "Select \"Tools->File Errors/Validate\" option from the menu bar.\r\n" +
               "to viewer errors. May require manual editing to repair.\r\n");
}

}  // namespace

void CheckXMLSyntax(const std::string& fileName, std::string_view bytes, TLoadServices& services) {
  services.Log.LogText("Validating File XML Syntax");
  WarnOfFaults(services.Validation.Validate(fileName, bytes), services.UI);
}

TTextEdits PrepareText(std::string_view text, const TSVGInfo& info, TProcessLog& log) {
  TTextEdits edits;
  HandleSVGClipFrame(text, info, edits);
  if (info.RemovePGFBinary) StripPGFBinary(text, edits);
  std::size_t nameEnd = 0;
  const std::size_t root = FindSVGStartTag(text, 0, &nameEnd);
  if (root == std::string_view::npos) return edits;
  // The root start tag as it was: every test looks at it, and every
  // declaration goes right after its name, the last one first. They go in
  // with blanks, not line ends, so that the parser's line numbers stay those
  // of the file (the document is written afresh anyway).
  const std::size_t rootEnd = GetEndOfBlock(text, root);
  const std::string_view startTag =
      text.substr(root, rootEnd == std::string_view::npos ? std::string_view::npos : rootEnd - root + 1);
  const std::pair<std::string_view, std::string_view> declarations[] = {
      {"xmlns:inkscape", InkscapeNamespaceURI},
      {"xmlns:i", IllustratorNamespaceURI},
      {"xmlns:sodipodi", SodipodiNamespaceURI},
  };
  std::string insertion;
  for (const auto& [key, uri] : declarations) {
    if (DeclaresAttribute(startTag, key)) continue;
    insertion.insert(0, " " + std::string(key) + "=\"" + std::string(uri) + "\" ");
    log.LogText("Adding: " + std::string(key) + "\r\n");
  }
  if (!insertion.empty()) edits.Insert(nameEnd, std::move(insertion));
  return edits;
}

std::string ValidateXML(const std::string& fileName, const TSVGInfo& info, TLoadServices& services) {
  services.Log.LogText("Validating File\r\n" + Hyphens + "\r\n");
  const TMappedFile file(fileName);
  CheckXMLSyntax(fileName, file.Bytes(), services);
  return PrepareText(file.Bytes(), info, services.Log).ApplyTo(file.Bytes());
}

void LoadValidateFile(const std::string& fileName, TXMLDocument& doc, const TSVGInfo& info, TLoadServices& services,
                      TLeaveOut* leaveOut) {
  services.Log.LogText("Validating File\r\n" + Hyphens + "\r\n");
  const TMappedFile file(fileName);
  const std::string_view bytes = file.Bytes();
  // The tag check reads the file as it is while the parser reads it as the
  // text repairs leave it: they share the bytes, and the two cores.
  services.Log.LogText("Validating File XML Syntax");
  TXMLErrorArray errors;
  std::thread check([&] { ValidateXMLFile(bytes, errors); });
  std::exception_ptr failure;
  try {
    TTextEdits::TReader reader(bytes, PrepareText(bytes, info, services.Log));
    doc.Parse(
        [&](char* buffer, std::size_t length) {
          services.UI.ProcessEvents();  // a large drawing takes seconds
          return reader.Read(buffer, length);
        },
        fileName, nullptr, leaveOut);
  } catch (...) {
    failure = std::current_exception();
  }
  check.join();
  WarnOfFaults(services.Validation.Keep(fileName, std::move(errors)), services.UI);
  if (failure) std::rethrow_exception(failure);
  if (doc.Empty()) throw std::runtime_error("Empty SVG File");
}
