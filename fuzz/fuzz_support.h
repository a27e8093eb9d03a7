// Shared by the fuzz targets: a quiet process (no log, no console), the
// documents the module kept, and the well-formedness check every document
// must pass.
#pragma once

#include <string>
#include <vector>

// Silences the log and the console; call once from LLVMFuzzerInitialize.
void quietModule();

// The documents kept (closeCollect) since the last call, oldest first.
std::vector<std::string> takeKeptDocuments();

// True when libxml2 reads the text as one well-formed XML document, as
// xmllint --noout does.
bool wellFormedXml(const std::string& text);

// Aborts (a finding for libFuzzer) with the document on standard error when
// any kept document is not well-formed XML.
void requireWellFormedDocuments();
