// Index decoders: the instance part of a row's OIDs as index attributes.
// Attribute form: a blank, name="value", a blank (rawIndexDecoder without
// the leading blank). The DUZ walker's module filter searches this exact form.
#pragma once

#include <string>

void defaultIndexDecoder(const char* const* indexParts, int nidx, std::string suffix, std::string& attributes);
void ipAddressIndexDecoder(const char* const* indexParts, int nidx, std::string suffix, std::string& attributes);
void fcRouteIndexDecoder(const char* const* indexParts, int nidx, std::string suffix, std::string& attributes);
void nameServerIndexDecoder(const char* const* indexParts, int nidx, std::string suffix, std::string& attributes);
void interconnectElementIndexDecoder(const char* const* indexParts, int nidx, std::string suffix,
                                     std::string& attributes);
void rawIndexDecoder(const char* const* indexParts, int nidx, std::string suffix, std::string& attributes);
