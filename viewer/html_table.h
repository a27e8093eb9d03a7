// Pieces of the self-contained pages: HTML escaping, a sortable and
// filterable table, the page frame with its inline style and script. The
// script sorts a table when its header is clicked and filters its rows by
// the text typed above it (a link's #filter.TABLE=TEXT&sort.TABLE=COLUMN[:desc]
// sets both); it records script errors on the body element
// (data-script-errors) and marks the page ready (data-ready) when set up.
#pragma once

#include <string>
#include <vector>

std::string htmlEscape(const std::string& text);

struct HtmlTable {
    std::string id;                        // element id, e.g. "interfaces"
    std::vector<std::string> columns;      // header texts
    std::vector<std::string> fields;       // data-field of each column's cells
    struct Row {
        std::string key;                   // data-key of the row
        std::vector<std::string> cells;    // plain text, escaped when written
        std::string rowClass;
    };
    std::vector<Row> rows;
};

// The filter box and the table.
std::string htmlTable(const HtmlTable& table);

// A section: heading with the row count, filter box, table (or a note when
// there are no rows).
std::string htmlSection(const std::string& id, const std::string& title, const HtmlTable& table,
                        const std::string& emptyNote = "none in this file");

// The page frame around `body`.
std::string htmlPage(const std::string& title, const std::string& body);
