#include "WriteInParts.h"

#include <libxml/encoding.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <functional>
#include <new>
#include <span>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

#include "NodeWriting.h"
#include "support/AsciiRun.h"
#include "support/TextMatch.h"

namespace {

// Where the root's children go in the document written without them: a
// comment of this text, found once in what is written.
constexpr char PlaceholderText[] = "quillmap-root-children";

int AppendToString(void* to, const char* bytes, int length) {
  static_cast<std::string*>(to)->append(bytes, static_cast<std::size_t>(length));
  return length;
}

// The document as libxml2 writes it whole, indented.
std::string WrittenWhole(xmlDocPtr doc, const std::string& encoding) {
  std::string text;
  xmlSaveCtxtPtr save = xmlSaveToIO(AppendToString, nullptr, &text, encoding.c_str(), XML_SAVE_FORMAT);
  if (!save) throw std::runtime_error("Cannot write a document in the encoding " + encoding);
  xmlSaveDoc(save, doc);
  xmlSaveClose(save);
  return text;
}

// The root's children swapped for the placeholder while the rest is written.
class TChildrenAside {
public:
  explicit TChildrenAside(xmlNodePtr root)
      : root_(root), first_(root->children), last_(root->last),
        placeholder_(xmlNewDocComment(root->doc, BAD_CAST PlaceholderText)) {
    if (!placeholder_) throw std::bad_alloc();
    root_->children = root_->last = nullptr;
    xmlAddChild(root_, placeholder_);
  }
  ~TChildrenAside() {
    xmlUnlinkNode(placeholder_);
    xmlFreeNode(placeholder_);
    root_->children = first_;
    root_->last = last_;
  }
  TChildrenAside(const TChildrenAside&) = delete;
  TChildrenAside& operator=(const TChildrenAside&) = delete;

private:
  xmlNodePtr root_, first_, last_, placeholder_;
};

// The document's encoding as the whole writing sets it for its length: it
// decides how attributes are escaped.
class TEncodingWhileWriting {
public:
  TEncodingWhileWriting(xmlDocPtr doc, const std::string& encoding) : doc_(doc), own_(doc->encoding) {
    doc_->encoding = BAD_CAST encoding.c_str();
  }
  ~TEncodingWhileWriting() { doc_->encoding = own_; }
  TEncodingWhileWriting(const TEncodingWhileWriting&) = delete;
  TEncodingWhileWriting& operator=(const TEncodingWhileWriting&) = delete;

private:
  xmlDocPtr doc_;
  const xmlChar* own_;
};

// The bytes libxml2 writes in UTF-8, passed on in the document's encoding:
// as they are, or in ISO-8859-1 as libxml2's own encoder makes them (a
// character beyond it as a character reference), by runs of ASCII at a time.
class TEncodingSink {
public:
  using TEmit = std::function<void(std::string_view bytes)>;
  TEncodingSink(bool latin1, TEmit emit) : latin1_(latin1), emit_(std::move(emit)) {}

  static int Write(void* sink, const char* bytes, int length) {
    static_cast<TEncodingSink*>(sink)->Take({bytes, static_cast<std::size_t>(length)});
    return length;
  }

  void Take(std::string_view bytes) {
    if (!latin1_) return emit_(bytes);
    converted_.clear();
    for (std::size_t i = 0; i < bytes.size();) {
      if (pendingLength_ == 0) {
        const std::size_t ascii = AsciiRunLength(bytes.substr(i));
        converted_.append(bytes.data() + i, ascii);
        i += ascii;
        if (i == bytes.size()) break;
      }
      // A character of several bytes, perhaps split between two writes.
      const auto byte = static_cast<unsigned char>(bytes[i++]);
      if (pendingLength_ == 0) {
        pendingLength_ = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
        code_ = byte & (byte >= 0xF0 ? 0x07 : byte >= 0xE0 ? 0x0F : 0x1F);
        pendingRead_ = 1;
        continue;
      }
      code_ = code_ << 6 | (byte & 0x3F);
      if (++pendingRead_ < pendingLength_) continue;
      pendingLength_ = 0;
      if (code_ <= 0xFF) {
        converted_ += static_cast<char>(code_);
      } else {
        converted_ += "&#";
        converted_ += std::to_string(code_);
        converted_ += ';';
      }
    }
    emit_(converted_);
  }

private:
  bool latin1_;
  TEmit emit_;
  std::string converted_;
  int pendingLength_ = 0, pendingRead_ = 0;
  std::uint32_t code_ = 0;
};

// A child of the root, and what one walk over it found.
struct TChild {
  xmlNodePtr Node;
  TSubtreeLook Look;
};

// The children, each on a line of its own at the root's first level:
// written here where they hold only what a drawing holds, else by libxml2.
void WriteChildren(xmlDocPtr doc, std::span<const TChild> children, std::string_view indent,
                   const std::string& encoding, bool latin1, const TEncodingSink::TEmit& emit) {
  TEncodingSink sink(latin1, emit);
  const auto take = [&](std::string_view bytes) { sink.Take(bytes); };
  for (const TChild& child : children) {
    if (child.Look.Writable) {
      take(indent);
      WriteSubtree(child.Node, 1, take);
      take("\n");
      continue;
    }
    xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(TEncodingSink::Write, nullptr, &sink, nullptr);
    if (!buffer) throw std::bad_alloc();
    xmlOutputBufferWrite(buffer, static_cast<int>(indent.size()), indent.data());
    xmlNodeDumpOutput(buffer, doc, child.Node, 1, 1, encoding.c_str());
    xmlOutputBufferWrite(buffer, 1, "\n");
    xmlOutputBufferClose(buffer);
  }
}

}  // namespace

bool WriteRootInParts(xmlDocPtr doc, const std::string& encoding, std::ostream& out, std::size_t twoThreadNodes) {
  xmlNodePtr root = xmlDocGetRootElement(doc);
  const bool latin1 = SameIgnoringCase(encoding, "ISO-8859-1");
  if (!root || (!latin1 && !SameIgnoringCase(encoding, "UTF-8"))) return false;
  // XHTML is written by rules of its own, which libxml2 keeps.
  const xmlDtdPtr type = xmlGetIntSubset(doc);
  const bool xhtml = type && xmlIsXHTML(type->SystemID, type->ExternalID);
  std::vector<TChild> children;
  std::size_t nodes = 0;
  for (xmlNodePtr child = root->children; child; child = child->next) {
    if (TurnsIndentingOff(child)) return false;
    children.push_back({child, LookOver(child)});
    children.back().Look.Writable = children.back().Look.Writable && !xhtml;
    nodes += children.back().Look.Nodes;
  }
  if (children.size() < 2) return false;
  std::string frame;
  {
    const TChildrenAside aside(root);
    frame = WrittenWhole(doc, encoding);
  }
  const std::string placeholder = std::string("<!--") + PlaceholderText + "-->";
  const std::size_t mark = frame.find(placeholder);
  if (mark == std::string::npos || frame.find(placeholder, mark + 1) != std::string::npos) return false;
  const std::size_t line = frame.rfind('\n', mark) + 1;  // npos + 1: the first line
  const std::string_view indent = std::string_view(frame).substr(line, mark - line);
  const std::size_t tail = mark + placeholder.size() + 1;
  if (indent.find_first_not_of(' ') != std::string_view::npos || tail > frame.size() || frame[tail - 1] != '\n')
    return false;

  // The first children go straight out; the rest, about as many nodes, into
  // memory beside them.
  std::size_t split = children.size();
  if (nodes >= twoThreadNodes) {
    std::size_t counted = 0;
    for (split = 0; split < children.size() && counted + children[split].Look.Nodes / 2 < nodes / 2; ++split)
      counted += children[split].Look.Nodes;
    split = std::max<std::size_t>(split, 1);
  }
  const std::span<const TChild> first(children.data(), split), second(children.data() + split, children.size() - split);
  const TEncodingWhileWriting encoded(doc, encoding);
  out.write(frame.data(), static_cast<std::streamsize>(line));
  // Kept in the pieces they come in: one growing text would take twice its room.
  std::vector<std::string> secondText;
  std::exception_ptr failure;
  {
    std::jthread beside;
    if (!second.empty()) beside = std::jthread([&] {
      try {
        WriteChildren(doc, second, indent, encoding, latin1, [&](std::string_view bytes) { secondText.emplace_back(bytes); });
      } catch (...) {
        failure = std::current_exception();
      }
    });
    WriteChildren(doc, first, indent, encoding, latin1, [&](std::string_view bytes) {
      out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    });
  }
  if (failure) std::rethrow_exception(failure);
  for (const std::string& piece : secondText) out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
  out.write(frame.data() + tail, static_cast<std::streamsize>(frame.size() - tail));
  return true;
}
