// The page frame and table writer shared by the view and diff pages. Pages
// hold everything inline (style, script, data) and load nothing, so they
// open from disk on a machine without network access.
#include "viewer/html_table.h"

std::string htmlEscape(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string htmlTable(const HtmlTable& table) {
    std::string out = "<input class=\"filter\" type=\"search\" placeholder=\"filter rows\" data-table=\"" +
                      htmlEscape(table.id) + "\">\n";
    out += "<table class=\"data\" id=\"" + htmlEscape(table.id) + "\">\n<thead><tr>";
    for (const std::string& column : table.columns) out += "<th>" + htmlEscape(column) + "</th>";
    out += "</tr></thead>\n<tbody>\n";
    for (const HtmlTable::Row& row : table.rows) {
        out += "<tr data-key=\"" + htmlEscape(row.key) + "\"";
        if (!row.rowClass.empty()) out += " class=\"" + htmlEscape(row.rowClass) + "\"";
        out += ">";
        for (size_t i = 0; i < row.cells.size(); ++i) {
            out += "<td";
            if (i < table.fields.size()) out += " data-field=\"" + htmlEscape(table.fields[i]) + "\"";
            out += ">" + htmlEscape(row.cells[i]) + "</td>";
        }
        out += "</tr>\n";
    }
    return out + "</tbody>\n</table>\n";
}

std::string htmlSection(const std::string& id, const std::string& title, const HtmlTable& table,
                        const std::string& emptyNote) {
    std::string out = "<section id=\"" + htmlEscape(id) + "\">\n<h2>" + htmlEscape(title) + " <span class=\"count\">" +
                      std::to_string(table.rows.size()) + "</span></h2>\n";
    out += table.rows.empty() ? "<p class=\"empty\">" + htmlEscape(emptyNote) + "</p>\n" : htmlTable(table);
    return out + "</section>\n";
}

namespace {

const char kStyle[] = R"CSS(
body { font: 14px/1.4 system-ui, sans-serif; margin: 1.5em; color: #1d2330; background: #fbfbfd; }
h1 { margin: 0 0 .3em; font-size: 1.6em; }
h2 { margin: 1.6em 0 .4em; font-size: 1.2em; border-bottom: 1px solid #ccd; }
h3 { margin: 1em 0 .3em; font-size: 1em; }
.count { color: #667; font-weight: normal; font-size: .85em; }
.count::before { content: "("; } .count::after { content: ")"; }
dl.summary { display: grid; grid-template-columns: max-content auto; gap: .2em 1.2em; margin: .5em 0; }
dl.summary dt { font-weight: 600; color: #445; } dl.summary dd { margin: 0; }
table.data { border-collapse: collapse; margin: .3em 0 1em; }
table.data th, table.data td { border: 1px solid #dde; padding: .15em .5em; text-align: left; vertical-align: top; }
table.data th { background: #eef0f6; cursor: pointer; user-select: none; white-space: nowrap; }
table.data th.asc::after { content: " \25B2"; } table.data th.desc::after { content: " \25BC"; }
table.data tbody tr:nth-child(even) { background: #f4f5f9; }
td[data-field$="Wwn"], td[data-field="wwn"], td[data-field="fcid"], td[data-field="id"] { font-family: ui-monospace, monospace; }
tr.down td[data-field="operStatus"], tr.bad td { color: #b00020; }
tr.added td { background: #e6f6e6; } tr.removed td { background: #fbe9e9; }
input.filter { margin: .2em 0; padding: .2em .4em; min-width: 18em; }
p.empty { color: #667; font-style: italic; }
nav a { margin-right: .8em; }
.failed { color: #b00020; }
)CSS";

// Sorting compares numbers as numbers and everything else as text; WWNs and
// FC-IDs sort as text, which for fixed-width hex is their numeric order.
const char kScript[] = R"JS(
(function () {
  var body = document.body;
  body.setAttribute('data-script-errors', '0');
  window.addEventListener('error', function () {
    body.setAttribute('data-script-errors', String(Number(body.getAttribute('data-script-errors')) + 1));
  });
  function cellValue(row, column) {
    var cell = row.cells[column];
    return cell ? cell.textContent : '';
  }
  function compare(a, b) {
    var x = Number(a), y = Number(b);
    if (a !== '' && b !== '' && !isNaN(x) && !isNaN(y)) return x - y;
    return a.localeCompare(b, undefined, { numeric: true });
  }
  document.querySelectorAll('table.data').forEach(function (table) {
    table.querySelectorAll('th').forEach(function (header, column) {
      header.addEventListener('click', function () {
        var descending = header.classList.contains('asc');
        table.querySelectorAll('th').forEach(function (h) { h.classList.remove('asc', 'desc'); });
        header.classList.add(descending ? 'desc' : 'asc');
        var tbody = table.tBodies[0];
        var rows = Array.prototype.slice.call(tbody.rows);
        rows.sort(function (r, s) {
          var order = compare(cellValue(r, column), cellValue(s, column));
          return descending ? -order : order;
        });
        rows.forEach(function (row) { tbody.appendChild(row); });
      });
    });
  });
  document.querySelectorAll('input.filter').forEach(function (input) {
    var table = document.getElementById(input.getAttribute('data-table'));
    if (!table) return;
    input.addEventListener('input', function () {
      var needle = input.value.toLowerCase();
      Array.prototype.forEach.call(table.tBodies[0].rows, function (row) {
        row.hidden = needle !== '' && row.textContent.toLowerCase().indexOf(needle) < 0;
      });
    });
  });
  // A link can carry a view: #filter.TABLE=TEXT&sort.TABLE=COLUMN[:desc].
  decodeURIComponent(location.hash.replace(/^#/, '')).split('&').forEach(function (part) {
    var match = /^(filter|sort)\.([\w-]+)=(.*)$/.exec(part);
    var table = match && document.getElementById(match[2]);
    if (!table) return;
    if (match[1] === 'filter') {
      var input = document.querySelector('input.filter[data-table="' + match[2] + '"]');
      if (input) {
        input.value = match[3];
        input.dispatchEvent(new Event('input'));
      }
    } else {
      var spec = match[3].split(':');
      var header = table.querySelectorAll('th')[Number(spec[0])];
      if (header) {
        header.click();
        if (spec[1] === 'desc') header.click();
      }
    }
  });
  body.setAttribute('data-ready', '1');
})();
)JS";

}  // namespace

std::string htmlPage(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
           "script-src 'unsafe-inline'; img-src data:\">\n<title>" +
           htmlEscape(title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n" + body + "<script>" + kScript +
           "</script>\n</body>\n</html>\n";
}
