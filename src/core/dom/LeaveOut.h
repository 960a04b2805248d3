#pragma once
// The parser's side of TLeaveOut: which of the parser's events build the
// tree and which fall in what is left out. Only the document's own parse is
// filtered; the parses of entity texts that libxml2 runs inside it are not.

#include <libxml/parser.h>

#include "XMLDom.h"

class TLeavingOut {
public:
  TLeavingOut(TLeaveOut& out, xmlParserCtxtPtr parser);
  // Builds the element unless it is left out (build is libxml2's own start).
  void Start(xmlParserCtxtPtr parser, const xmlChar* name, const xmlChar* prefix, const xmlChar* uri,
             int namespaceCount, const xmlChar** namespaces, int attributeCount, int defaulted,
             const xmlChar** attributes, startElementNsSAX2Func build);
  // Whether the element that ends was built (and its end is to be told).
  bool EndBuilt(xmlParserCtxtPtr parser);
  // Whether content (text, comments, references) here is left out.
  bool LeavesOut(void* context) {
    const bool leaves = context == parser_ && layerDepth_ > 0 && keptDepth_ == 0;
    out_.Nodes += leaves;
    return leaves;
  }
  // Sorts what the parse gathered.
  void Finish();

private:
  // The index of a listed layer this start tag opens first, or -1.
  int OpensLayer(const xmlChar* name, const xmlChar** attributes, int attributeCount);
  std::span<const TLeaveOut::TAttribute> ReadAttributes(const xmlChar** attributes, int attributeCount);
  void LeaveOutElement(const xmlChar** attributes, int attributeCount, bool noted);

  TLeaveOut& out_;
  xmlParserCtxtPtr parser_;
  std::vector<char> met_;  // each listed id: its layer met
  int depth_ = 0;          // of the innermost open element
  int layerDepth_ = 0;     // of the layer whose content is left out, 0 outside one
  int layer_ = 0;          // which listed layer that is
  int keptDepth_ = 0;      // of the child of it kept whole, 0 outside one
  std::vector<TLeaveOut::TAttribute> attributes_;
};
