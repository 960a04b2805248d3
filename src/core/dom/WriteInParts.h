#pragma once
// Writing a large document on two cores: the root's children are written
// in two runs side by side, the second into memory, and put together with
// the document's head and tail exactly as libxml2 writes the whole.

#include <libxml/tree.h>

#include <cstddef>
#include <ostream>
#include <string>

// Writes the document indented in the encoding (one libxml2 writes
// byte-transparently for markup: UTF-8 or ISO-8859-1). False, with nothing
// written, when its root is not one to split: fewer than two children, or
// text among them (which turns libxml2's indenting off). A document of
// fewer nodes than twoThreadNodes is written on the calling thread alone.
constexpr std::size_t TwoThreadNodes = 200000;
bool WriteRootInParts(xmlDocPtr doc, const std::string& encoding, std::ostream& out,
                      std::size_t twoThreadNodes = TwoThreadNodes);
