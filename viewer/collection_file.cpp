// Reads a collection file with pugixml. The module writes one root element
// per switch (MDS_SW or DUZ_SW); under it, block elements holding ENTRY rows
// and elements that are a single row of attributes (firmware, scalar groups,
// the DUZ system elements) and the failed-blocks element.
#include "viewer/collection_file.h"

#include <pugixml.hpp>

#include <cstdio>
#include <cstring>

const std::string* CollectionRow::find(const std::string& name) const {
    for (const auto& [key, value] : attributes)
        if (key == name) return &value;
    return nullptr;
}

std::string CollectionRow::get(const std::string& name, const std::string& fallback) const {
    const std::string* value = find(name);
    return value ? *value : fallback;
}

const std::vector<CollectionRow>& CollectionFile::rows(const std::string& block) const {
    static const std::vector<CollectionRow> none;
    const auto it = blocks.find(block);
    return it == blocks.end() ? none : it->second;
}

namespace {

CollectionRow rowOf(const pugi::xml_node& node, const char* skip = nullptr) {
    CollectionRow row;
    for (const pugi::xml_attribute& attribute : node.attributes()) {
        if (skip && std::strcmp(attribute.name(), skip) == 0) continue;
        row.attributes.emplace_back(attribute.name(), attribute.value());
    }
    return row;
}

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

bool readDocument(const pugi::xml_document& document, const pugi::xml_parse_result& parsed,
                  const std::string& name, size_t size, CollectionFile& file, std::string& error) {
    if (parsed.status == pugi::status_no_document_element) {
        error = name + ": not a collection file: it holds no XML element";
        return false;
    }
    if (!parsed) {
        error = name + ": not a well-formed collection file: " + parsed.description() + " at byte " +
                std::to_string(parsed.offset);
        // pugixml reports an unclosed element at the end of the data.
        if (static_cast<size_t>(parsed.offset) + 1 >= size) error += " (the file ends early: truncated?)";
        return false;
    }
    const pugi::xml_node root = document.document_element();
    const std::string rootName = root ? root.name() : "";
    if (rootName != "MDS_SW" && rootName != "DUZ_SW") {
        error = name + ": not a collection file: the root element is " +
                (rootName.empty() ? std::string("missing") : "<" + rootName + ">") + ", not <MDS_SW> or <DUZ_SW>";
        return false;
    }
    file.kind = rootName.substr(0, 3);
    file.header = rowOf(root);
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        const std::string element = child.name();
        if (endsWith(element, "_FAILED_BLOCKS")) {
            const std::string list = child.attribute("blocks").value();
            size_t start = 0;
            for (size_t colon = list.find(':'); colon != std::string::npos; colon = list.find(':', start)) {
                if (colon > start) file.failedBlocks.push_back(list.substr(start, colon - start));
                start = colon + 1;
            }
            if (start < list.size()) file.failedBlocks.push_back(list.substr(start));
        } else if (child.attribute("mib")) {
            // A block: its ENTRY rows (a block of a filtered DUZ walk may have none).
            std::vector<CollectionRow>& rows = file.blocks[element];
            file.blockMibs[element] = child.attribute("mib").value();
            for (const pugi::xml_node& entry : child.children("ENTRY")) rows.push_back(rowOf(entry));
        } else {
            file.singles[element] = rowOf(child);
        }
    }
    return true;
}

}  // namespace

bool loadCollectionFile(const std::string& path, CollectionFile& file, std::string& error) {
    file = CollectionFile();
    file.path = path;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_file(path.c_str());
    if (parsed.status == pugi::status_file_not_found || parsed.status == pugi::status_io_error) {
        error = path + ": cannot read the file (" + parsed.description() + ")";
        return false;
    }
    size_t size = 0;
    if (FILE* in = std::fopen(path.c_str(), "rb")) {
        std::fseek(in, 0, SEEK_END);
        size = static_cast<size_t>(std::ftell(in));
        std::fclose(in);
    }
    return readDocument(document, parsed, path, size, file, error);
}

bool parseCollectionText(const std::string& text, const std::string& name, CollectionFile& file,
                         std::string& error) {
    file = CollectionFile();
    file.path = name;
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(text.data(), text.size());
    return readDocument(document, parsed, name, text.size(), file, error);
}
