// The page frame and table writer shared by the view and diff pages. Pages
// hold everything inline (style, script, data) and load nothing, so they
// open from disk on a machine without network access.
#include "viewer/html_table.h"

// Escapes the five characters that can end element text or a quoted attribute, so the result fits
// both, in either quote: "a<b & 'c'" gives "a&lt;b &amp; &#39;c&#39;". Every other byte is copied
// unchanged, including multi-byte UTF-8, which the page declares as its charset. Reserving the
// input's size avoids regrowth when nothing needs escaping.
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

// Writes a tools line and the table, tied together by the escaped id. The script finds the filter
// box, the row counter and the class checkboxes by a data-table attribute equal to the table's id.
// The counter starts as the full count ("250 of 250 rows"), so it reads right before the script
// runs. Each checked toggle keeps only rows carrying its class, so two checked toggles keep only
// rows that have both.
std::string htmlTable(const HtmlTable& table) {
    const std::string id = htmlEscape(table.id);
    // The filter ignores case. Text shaped like a port name, such as fc1/1, must equal a whole
    // cell or one item of a comma- or space-separated list in a cell. Any other text matches
    // anywhere in the row.
    std::string out = "<p class=\"table-tools\"><input class=\"filter\" type=\"search\" placeholder=\"filter rows (fc1/1: that port only)\" data-table=\"" +
                      id + "\"> <span class=\"shown\" data-table=\"" + id + "\">" + std::to_string(table.rows.size()) +
                      " of " + std::to_string(table.rows.size()) + " rows</span>";
    for (const HtmlTable::Toggle& toggle : table.toggles)
        out += " <label><input type=\"checkbox\" class=\"only\" data-table=\"" + id + "\" data-class=\"" +
               htmlEscape(toggle.rowClass) + "\"> " + htmlEscape(toggle.label) + "</label>";
    // The script keys its view by this id and takes the first matching filter box, so ids are
    // expected to be unique in a page. A link's hash (sort.ID=...) reaches only ids made of word
    // characters and hyphens.
    out += "</p>\n<table class=\"data\" id=\"" + id + "\">\n<thead><tr>";
    // A heading gets data-field only where a field name exists at its index; columns past the
    // fields list stay plain.
    for (size_t i = 0; i < table.columns.size(); ++i) {
        out += "<th";
        if (i < table.fields.size()) out += " data-field=\"" + htmlEscape(table.fields[i]) + "\"";
        // A click on a heading sorts by that column. Hex identifiers (0x… or colon-separated byte
        // pairs) compare padded to 32 digits, leading numbers compare as numbers, and other text
        // uses numeric-aware locale order. Ties keep their previous order, and a second click on
        // the same heading reverses the sort.
        out += ">" + htmlEscape(table.columns[i]) + "</th>";
    }
    out += "</tr></thead>\n<tbody>\n";
    for (const HtmlTable::Row& row : table.rows) {
        // The row's class is what the toggles, the link's only.TABLE=CLASS and the style rules
        // (down, bad, errors, added, removed) match.
        out += "<tr data-key=\"" + htmlEscape(row.key) + "\"";
        if (!row.rowClass.empty()) out += " class=\"" + htmlEscape(row.rowClass) + "\"";
        out += ">";
        // Cells take the field at their column index, so the style's td[data-field=...] rules
        // reach them. A row with fewer cells than columns just ends early; the script sorts a
        // missing cell as empty text, after every value when ascending and before them when
        // descending.
        for (size_t i = 0; i < row.cells.size(); ++i) {
            out += "<td";
            if (i < table.fields.size()) out += " data-field=\"" + htmlEscape(table.fields[i]) + "\"";
            out += ">" + htmlEscape(row.cells[i]) + "</td>";
        }
        out += "</tr>\n";
    }
    // A table with no rows is still written here; htmlSection is what swaps it for a note.
    return out + "</tbody>\n</table>\n";
}

// The section starts unfolded, and its summary holds the heading with the count, which the style
// wraps in parentheses, as in "Ports (48)". The count is whatever the caller passes, and content
// goes in as HTML without escaping.
std::string htmlFoldingSection(const std::string& id, const std::string& title, size_t count, const std::string& content) {
    return "<section id=\"" + htmlEscape(id) + "\">\n<details open>\n<summary><h2>" + htmlEscape(title) +
           " <span class=\"count\">" + std::to_string(count) + "</span></h2></summary>\n" + content +
           "</details>\n</section>\n";
}

// An empty table is replaced by the escaped note, so such a section has a count of 0 and no table,
// filter box or counter for the script to set up.
std::string htmlSection(const std::string& id, const std::string& title, const HtmlTable& table,
                        const std::string& emptyNote) {
    return htmlFoldingSection(id, title, table.rows.size(),
                              table.rows.empty() ? "<p class=\"empty\">" + htmlEscape(emptyNote) + "</p>\n" : htmlTable(table));
}

namespace {

// Some rules pair with the script and must change with it. Rows past the 100th stay hidden until
// the script marks a table ready, which matches its page of 100 rows, so a long page lays out
// quickly and shows the same first page after setup. The off-page class hides rows of other pages,
// and asc and desc mark the sorted heading. The tools line stays above the sticky heading (z-index
// 2 over 1). Row classes and data-field names come from the HtmlTable rows and fields.
const char kStyle[] = R"CSS(
body { font: 14px/1.4 system-ui, sans-serif; margin: 1.5em; color: #1d2330; background: #fbfbfd; }
h1 { margin: 0 0 .3em; font-size: 1.6em; }
h2 { display: inline; margin: 0; font-size: 1.2em; }
section { margin: 1.2em 0 0; }
section > details > summary { cursor: pointer; border-bottom: 1px solid #ccd; padding: .2em 0; margin-bottom: .4em; }
h3 { margin: 1em 0 .3em; font-size: 1em; }
.count { color: #667; font-weight: normal; font-size: .85em; }
.count::before { content: "("; } .count::after { content: ")"; }
dl.summary { display: grid; grid-template-columns: max-content auto; gap: .2em 1.2em; margin: .5em 0; }
dl.summary dt { font-weight: 600; color: #445; } dl.summary dd { margin: 0; }
table.data { border-collapse: separate; border-spacing: 0; margin: .3em 0 1em; }
table.data th, table.data td { border: 1px solid #dde; border-width: 0 1px 1px 0; padding: .15em .5em; text-align: left; vertical-align: top; }
table.data th:first-child, table.data td:first-child { border-left-width: 1px; }
table.data thead th { position: sticky; top: 0; z-index: 1; border-top-width: 1px; }
table.data th { background: #eef0f6; cursor: pointer; user-select: none; white-space: nowrap; }
table.data th.asc::after { content: " \25B2"; } table.data th.desc::after { content: " \25BC"; }
table.data tbody tr:nth-child(even) { background: #f4f5f9; }
table.data tr.off-page { display: none; }
table.data:not(.ready) tbody tr:nth-child(n+101) { display: none; }
td[data-field$="Wwn"], td[data-field="wwn"], td[data-field="fcid"], td[data-field="id"], td[data-field="member"] { font-family: ui-monospace, monospace; }
tr.down td[data-field="operStatus"], tr.bad td, tr.errors td[data-field="errors"] { color: #b00020; }
tr.errors td[data-field="errors"] { font-weight: 600; }
tr.added td { background: #e6f6e6; } tr.removed td { background: #fbe9e9; }
.table-tools { position: sticky; top: 0; z-index: 2; background: #fbfbfd; padding: .2em 0; }
input.filter { margin: .2em 0; padding: .2em .4em; min-width: 28em; }
.shown { color: #445; margin: 0 .8em; }
.pager button { margin: 0 .2em; }
p.empty { color: #667; font-style: italic; }
p.note { color: #445; margin: .2em 0; }
nav a { margin-right: .8em; }
.failed { color: #b00020; }
#attention ul { margin: .3em 0; padding-left: 1.2em; } #attention li.bad { color: #b00020; }
p.all-well { color: #1b6e2d; }
)CSS";

// Tables sort by a click on a heading (numbers as numbers, hex identifiers
// such as WWNs and FC-IDs by value, other text as text), filter by the box
// above them (a whole port name such as "fc1/1" matches a cell that is that
// name, or a name in a comma-separated list, and nothing else; other text
// matches anywhere in the row), show "N of M rows", can be narrowed to rows
// of a class ("with errors"), and long tables show a page of rows at a time.
// Until the script has set a table up, its rows past the first page are not
// drawn (so a long page lays out quickly). The table header cells stay in
// view while the table scrolls (sticky);
// the body records how many header cells are sticky (data-sticky-headers),
// how long the script took to set up (data-setup-ms) and the page's height
// in pixels (data-page-height) for the tests and the benchmark.
const char kScript[] = R"JS(
(function () {
  var body = document.body;
  var PAGE_ROWS = 100;
  body.setAttribute('data-script-errors', '0');
  window.addEventListener('error', function () {
    body.setAttribute('data-script-errors', String(Number(body.getAttribute('data-script-errors')) + 1));
  });
  var started = performance.now();
  var HEX_ID = /^(0x[0-9a-f]+|[0-9a-f]{2}(:[0-9a-f]{2})+)$/i;
  var NUMBER = /^-?\d+(\.\d+)?(?=$|\s)/;
  var PORT_NAME = /^[a-z][a-z-]*\d+(\/\d+)*$/i;
  function cellValue(row, column) {
    var cell = row.cells[column];
    return cell ? cell.textContent : '';
  }
  function hexKey(text) {
    var digits = text.toLowerCase().replace(/^0x/, '').replace(/:/g, '');
    return ('0000000000000000000000000000000' + digits).slice(-32);
  }
  function compare(a, b) {
    if (HEX_ID.test(a) && HEX_ID.test(b)) {
      var x = hexKey(a), y = hexKey(b);
      return x < y ? -1 : x > y ? 1 : 0;
    }
    var m = NUMBER.exec(a), n = NUMBER.exec(b);
    if (m && n) return Number(m[0]) - Number(n[0]);
    if (a === '' || b === '') return a === b ? 0 : a === '' ? 1 : -1;
    return a.localeCompare(b, undefined, { numeric: true });
  }
  function matches(row, needle) {
    if (needle === '') return true;
    if (PORT_NAME.test(needle)) {
      for (var i = 0; i < row.cells.length; i++) {
        var parts = row.cells[i].textContent.toLowerCase().split(/,\s*|\s+/);
        if (parts.indexOf(needle) >= 0) return true;
      }
      return false;
    }
    return row.textContent.toLowerCase().indexOf(needle) >= 0;
  }
  var views = {};
  function View(table) {
    this.table = table;
    this.page = 0;
    this.input = document.querySelector('input.filter[data-table="' + table.id + '"]');
    this.shown = document.querySelector('span.shown[data-table="' + table.id + '"]');
    this.only = Array.prototype.slice.call(document.querySelectorAll('input.only[data-table="' + table.id + '"]'));
    var rows = table.tBodies[0].rows.length;
    if (rows > PAGE_ROWS) {
      this.pager = document.createElement('div');
      this.pager.className = 'pager';
      this.pager.setAttribute('data-table', table.id);
      table.parentNode.insertBefore(this.pager, table.nextSibling);
    }
  }
  View.prototype.apply = function () {
    var needle = this.input ? this.input.value.trim().toLowerCase() : '';
    var classes = this.only.filter(function (box) { return box.checked; }).map(function (box) {
      return box.getAttribute('data-class');
    });
    var rows = this.table.tBodies[0].rows, total = rows.length, kept = [];
    for (var i = 0; i < total; i++) {
      var row = rows[i];
      var keep = matches(row, needle) && classes.every(function (c) { return row.classList.contains(c); });
      row.hidden = !keep;
      if (keep) kept.push(row);
    }
    var pages = Math.max(1, Math.ceil(kept.length / PAGE_ROWS));
    if (this.page >= pages) this.page = pages - 1;
    var first = this.page * PAGE_ROWS, last = first + PAGE_ROWS;
    for (var k = 0; k < kept.length; k++) kept[k].classList.toggle('off-page', !!this.pager && (k < first || k >= last));
    if (this.shown) this.shown.textContent = kept.length + ' of ' + total + ' rows';
    this.table.setAttribute('data-shown', String(kept.length));
    if (this.pager) this.drawPager(pages, first, Math.min(last, kept.length), kept.length);
  };
  View.prototype.drawPager = function (pages, first, last, count) {
    var view = this;
    this.pager.textContent = '';
    function button(text, page) {
      var b = document.createElement('button');
      b.type = 'button';
      b.textContent = text;
      b.disabled = page < 0 || page >= pages || page === view.page;
      b.addEventListener('click', function () { view.page = page; view.apply(); });
      view.pager.appendChild(b);
    }
    button('\u00ab first', 0);
    button('\u2039 previous', this.page - 1);
    var label = document.createElement('span');
    label.className = 'page-rows';
    label.textContent = count ? 'rows ' + (first + 1) + '\u2013' + last + ' of ' + count + ' (page ' + (this.page + 1) + ' of ' + pages + ')' : 'no rows';
    this.pager.appendChild(label);
    button('next \u203a', this.page + 1);
    button('last \u00bb', pages - 1);
    this.pager.setAttribute('data-page', String(this.page + 1));
    this.pager.setAttribute('data-pages', String(pages));
  };
  document.querySelectorAll('table.data').forEach(function (table) {
    var view = views[table.id] = new View(table);
    table.querySelectorAll('th').forEach(function (header, column) {
      header.addEventListener('click', function () {
        var descending = header.classList.contains('asc');
        table.querySelectorAll('th').forEach(function (h) { h.classList.remove('asc', 'desc'); });
        header.classList.add(descending ? 'desc' : 'asc');
        var tbody = table.tBodies[0];
        var rows = Array.prototype.slice.call(tbody.rows);
        var keys = rows.map(function (row, index) { return { row: row, text: cellValue(row, column), index: index }; });
        keys.sort(function (r, s) {
          var order = compare(r.text, s.text);
          if (order === 0) order = r.index - s.index;
          return descending ? -order : order;
        });
        var fragment = document.createDocumentFragment();
        keys.forEach(function (key) { fragment.appendChild(key.row); });
        tbody.appendChild(fragment);
        view.page = 0;
        view.apply();
      });
    });
    if (view.input) view.input.addEventListener('input', function () { view.page = 0; view.apply(); });
    view.only.forEach(function (box) { box.addEventListener('change', function () { view.page = 0; view.apply(); }); });
    view.apply();
    table.classList.add('ready');
  });
  // A link can carry a view: #filter.TABLE=TEXT&sort.TABLE=COLUMN[:desc]&only.TABLE=CLASS.
  decodeURIComponent(location.hash.replace(/^#/, '')).split('&').forEach(function (part) {
    var match = /^(filter|sort|only)\.([\w-]+)=(.*)$/.exec(part);
    var table = match && document.getElementById(match[2]);
    if (!table) return;
    if (match[1] === 'filter') {
      var input = document.querySelector('input.filter[data-table="' + match[2] + '"]');
      if (input) {
        input.value = match[3];
        input.dispatchEvent(new Event('input'));
      }
    } else if (match[1] === 'only') {
      var box = document.querySelector('input.only[data-table="' + match[2] + '"][data-class="' + match[3] + '"]');
      if (box) {
        box.checked = true;
        box.dispatchEvent(new Event('change'));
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
  var sticky = 0;
  document.querySelectorAll('table.data thead th').forEach(function (th) {
    if (getComputedStyle(th).position === 'sticky') sticky++;
  });
  body.setAttribute('data-sticky-headers', String(sticky));
  body.setAttribute('data-setup-ms', String(Math.round(performance.now() - started)));
  body.setAttribute('data-page-height', String(document.documentElement.scrollHeight));
  body.setAttribute('data-ready', '1');
})();
)JS";

}  // namespace

// Wraps the caller's body, which goes in unescaped, while the title is escaped. The
// Content-Security-Policy blocks every fetch and allows only inline style, inline script and data:
// images, so the page loads nothing. The script comes last because it runs at once and sets up
// only tables already parsed; placed earlier, it would find none. It then applies a view from the
// link's hash, for example #filter.ports=fc1/1&sort.ports=2:desc, clicking the heading twice for
// descending.
std::string htmlPage(const std::string& title, const std::string& body) {
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
           "script-src 'unsafe-inline'; img-src data:\">\n<title>" +
           htmlEscape(title) + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n" + body + "<script>" + kScript +
           "</script>\n</body>\n</html>\n";
}
