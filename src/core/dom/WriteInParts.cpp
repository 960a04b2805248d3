#include "WriteInParts.h"

#include <libxml/encoding.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <cctype>
#include <exception>
#include <new>
#include <span>
#include <stdexcept>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// Where the root's children go in the document written without them: a
// comment of this text, found once in what is written.
constexpr char PlaceholderText[] = "quillmap-root-children";

bool MarkupAsIs(std::string encoding) {
  for (char& c : encoding) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return encoding == "UTF-8" || encoding == "ISO-8859-1";
}

int AppendToString(void* to, const char* bytes, int length) {
  static_cast<std::string*>(to)->append(bytes, static_cast<std::size_t>(length));
  return length;
}

int WriteToStream(void* to, const char* bytes, int length) {
  static_cast<std::ostream*>(to)->write(bytes, length);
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

std::size_t NodesUnder(xmlNodePtr top) {
  std::size_t count = 0;
  for (xmlNodePtr node = top; node;) {
    ++count;
    if (node->children && node->type != XML_ENTITY_REF_NODE) {
      node = node->children;
      continue;
    }
    while (node != top && !node->next) node = node->parent;
    node = node == top ? nullptr : node->next;
  }
  return count;
}

// The children, each on a line of its own at the root's first level.
void WriteChildren(xmlDocPtr doc, std::span<const xmlNodePtr> children, std::string_view indent,
                   const std::string& encoding, xmlOutputWriteCallback write, void* to) {
  xmlOutputBufferPtr buffer =
      xmlOutputBufferCreateIO(write, nullptr, to, xmlFindCharEncodingHandler(encoding.c_str()));
  if (!buffer) throw std::bad_alloc();
  for (xmlNodePtr child : children) {
    xmlOutputBufferWrite(buffer, static_cast<int>(indent.size()), indent.data());
    xmlNodeDumpOutput(buffer, doc, child, 1, 1, encoding.c_str());
    xmlOutputBufferWrite(buffer, 1, "\n");
  }
  xmlOutputBufferClose(buffer);
}

}  // namespace

bool WriteRootInParts(xmlDocPtr doc, const std::string& encoding, std::ostream& out, std::size_t twoThreadNodes) {
  xmlNodePtr root = xmlDocGetRootElement(doc);
  if (!root || !MarkupAsIs(encoding)) return false;
  std::vector<xmlNodePtr> children;
  std::vector<std::size_t> sizes;
  std::size_t nodes = 0;
  for (xmlNodePtr child = root->children; child; child = child->next) {
    if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE || child->type == XML_ENTITY_REF_NODE)
      return false;
    children.push_back(child);
    sizes.push_back(NodesUnder(child));
    nodes += sizes.back();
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
    for (split = 0; split < children.size() && counted + sizes[split] / 2 < nodes / 2; ++split) counted += sizes[split];
    split = std::max<std::size_t>(split, 1);
  }
  const std::span<const xmlNodePtr> first(children.data(), split), second(children.data() + split, children.size() - split);
  const TEncodingWhileWriting encoded(doc, encoding);
  out.write(frame.data(), static_cast<std::streamsize>(line));
  std::string secondText;
  std::exception_ptr failure;
  {
    std::jthread beside;
    if (!second.empty()) beside = std::jthread([&] {
      try {
        WriteChildren(doc, second, indent, encoding, AppendToString, &secondText);
      } catch (...) {
        failure = std::current_exception();
      }
    });
    WriteChildren(doc, first, indent, encoding, WriteToStream, &out);
  }
  if (failure) std::rethrow_exception(failure);
  out.write(secondText.data(), static_cast<std::streamsize>(secondText.size()));
  out.write(frame.data() + tail, static_cast<std::streamsize>(frame.size() - tail));
  return true;
}
