// A collection file as written by the module, read with pugixml into plain
// data: the switch element's attributes, every block with its ENTRY rows,
// the single-row elements (firmware, scalar groups, DUZ system elements) and
// the failed-blocks list. Nothing is interpreted here; switch_model.h gives
// the rows their meaning.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

// One ENTRY element (or one single-row element): attributes in file order.
struct CollectionRow {
    std::vector<std::pair<std::string, std::string>> attributes;

    // The attribute's value, or null when the row does not hold it.
    const std::string* find(const std::string& name) const;
    // The attribute's value, or `fallback` when the row does not hold it.
    std::string get(const std::string& name, const std::string& fallback = "") const;
};

struct CollectionFile {
    std::string path;
    std::string kind;  // "MDS" or "DUZ", from the root element
    CollectionRow header;  // the MDS_SW / DUZ_SW attributes
    std::map<std::string, std::vector<CollectionRow>> blocks;  // block element name -> rows
    std::map<std::string, std::string> blockMibs;               // block element name -> mib attribute
    std::map<std::string, CollectionRow> singles;  // MDS_FIRMWARE, scalar groups, DUZ_SYSTEM_OWNER, ...
    std::vector<std::string> failedBlocks;         // in the order the file lists them

    const std::vector<CollectionRow>& rows(const std::string& block) const;
};

// Reads `path`. False with a one-line message in `error` when the file
// cannot be read, is not well-formed XML (a truncated file among them) or is
// not a collection file (its root is neither MDS_SW nor DUZ_SW).
bool loadCollectionFile(const std::string& path, CollectionFile& file, std::string& error);
// The same from text in memory; `name` stands for the file in messages.
bool parseCollectionText(const std::string& text, const std::string& name, CollectionFile& file,
                         std::string& error);
