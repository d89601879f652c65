/*
 * Builds the balance report as one self-contained HTML page, and the flag list as separate JSON.
 * The page is a fixed template with two marks, one for the charting library and one for the data.
 * Html gathers rows, flags and settings into a single JSON object, escapes it for use inside a
 * script element and puts it at its mark, then does the same with the library. The script in the
 * template parses that JSON in the browser and draws everything from it, so the key names written
 * here and those read in the template have to change together.
 */
#include "lab/BalanceReport.h"

#include "lab/BalanceTable.h"

#include <nlohmann/json.hpp>

namespace Lumora
{

namespace
{
// The page: flags first, then the curves over the level range, then one level in detail. The
// script reads the table from the JSON block below it.
const char* const Page = R"LUMORA(<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta http-equiv="Content-Security-Policy" content="default-src 'none'; script-src 'unsafe-inline'; style-src 'unsafe-inline'; img-src data:">
<title>Lumora level lab</title>
<style>
body { font-family: "DejaVu Sans", Verdana, sans-serif; margin: 0; background: #f4f1ea; color: #222; }
header { background: #2b3a55; color: #fff; padding: 14px 24px; }
header h1 { margin: 0; font-size: 22px; }
header p { margin: 4px 0 0; font-size: 13px; opacity: 0.85; }
main { padding: 12px 24px 32px; }
section { background: #fff; border-radius: 8px; padding: 12px 16px; margin: 12px 0; box-shadow: 0 1px 3px rgba(0,0,0,0.12); }
h2 { font-size: 17px; margin: 0 0 8px; }
.flags li { margin: 6px 0; }
#flags { max-height: 38vh; overflow-y: auto; }
.flags .level { font-weight: bold; color: #b3261e; }
.flags ul ul { font-size: 13px; color: #444; }
.ok { color: #1e7b34; }
.grid { display: grid; grid-template-columns: repeat(auto-fit, minmax(420px, 1fr)); gap: 12px; }
.chart { position: relative; height: 280px; }
table { border-collapse: collapse; font-size: 13px; }
td, th { border-bottom: 1px solid #ddd; padding: 3px 8px; text-align: right; }
th:first-child, td:first-child { text-align: left; }
select { font-size: 14px; padding: 2px 6px; }
</style>
</head>
<body>
<header><h1>Lumora level lab</h1><p id="summary"></p></header>
<main>
<section class="flags"><h2>Flagged levels</h2><div id="flags"></div></section>
<div class="grid">
<section><h2>Difficulty: share of attempts that fail</h2><div class="chart"><canvas id="difficulty"></canvas></div></section>
<section><h2>Level length: seconds of a completed attempt</h2><div class="chart"><canvas id="length"></canvas></div></section>
<section><h2>Coins per attempt: placed and collected</h2><div class="chart"><canvas id="coins"></canvas></div></section>
<section><h2>Attempts until a win (mean)</h2><div class="chart"><canvas id="attempts"></canvas></div></section>
</div>
<section><h2>Level <select id="pick"></select></h2>
<div class="grid"><div id="detail"></div><div class="chart"><canvas id="falls"></canvas></div></div></section>
</main>
<script>@CHART@</script>
<script id="table" type="application/json">@DATA@</script>
<script>
"use strict";
const report = JSON.parse(document.getElementById("table").textContent);
const colours = { novice: "#d1495b", casual: "#edae49", expert: "#00798c" };
const levels = [];
for (let l = report.levelsFrom; l <= report.levelsTo; ++l) levels.push(l);
const sets = [{ label: report.dataLabel, rows: report.rows, dash: [] }];
if (report.compareRows) sets.push({ label: report.compareLabel, rows: report.compareRows, dash: [6, 4] });
const text = (tag, content) => { const e = document.createElement(tag); e.textContent = content; return e; };

document.getElementById("summary").textContent =
  "Levels " + report.levelsFrom + " to " + report.levelsTo + ", " + report.runs + " players per tier and level, seed " +
  report.seed + ". Data: " + report.dataLabel + (report.compareRows ? " beside " + report.compareLabel : "") + ".";

// Neighbouring levels flagged for the same reasons by the same fields read as one entry.
function groupFlags(flags) {
  const groups = [];
  for (const flag of flags) {
    const key = JSON.stringify([flag.reasons, flag.hard_fields]);
    const last = groups[groups.length - 1];
    if (last && last.key === key && last.to + 1 === flag.level) last.to = flag.level;
    else groups.push({ key, from: flag.level, to: flag.level, flag });
  }
  return groups;
}
function listFlags(flags, title, into) {
  if (title) into.appendChild(text("h3", title));
  if (flags.length === 0) { const p = text("p", "No level is flagged: every level is completed by some tier and none is much harder than its neighbours."); p.className = "ok"; into.appendChild(p); return; }
  const list = document.createElement("ul");
  for (const group of groupFlags(flags)) {
    const item = document.createElement("li");
    const name = text("span", (group.from === group.to ? "Level " + group.from : "Levels " + group.from + " to " + group.to) + ": ");
    name.className = "level";
    item.appendChild(name);
    item.appendChild(text("span", group.flag.reasons.join("; ")));
    const fields = document.createElement("ul");
    for (const field of group.flag.hard_fields) fields.appendChild(text("li", field));
    item.appendChild(fields);
    list.appendChild(item);
  }
  into.appendChild(list);
}
const flagBox = document.getElementById("flags");
listFlags(report.flags, report.compareRows ? report.dataLabel : "", flagBox);
if (report.compareRows) listFlags(report.compareFlags, report.compareLabel, flagBox);

function series(field, transform) {
  const out = [];
  for (const set of sets) {
    for (const tier of report.tiers) {
      const byLevel = new Map(set.rows.filter(r => r.tier === tier).map(r => [r.level, r]));
      out.push({
        label: tier + (sets.length > 1 ? " (" + set.label + ")" : ""),
        data: levels.map(l => { const r = byLevel.get(l); const v = r ? r[field] : null; return v === null || v === undefined ? null : transform(v); }),
        borderColor: colours[tier] || "#555", backgroundColor: colours[tier] || "#555",
        borderDash: set.dash, pointRadius: levels.length > 60 ? 0 : 2, spanGaps: false, tension: 0.15
      });
    }
  }
  return out;
}
Chart.defaults.animation = false;
Chart.defaults.maintainAspectRatio = false;
function lineChart(id, datasets, yTitle, yMax) {
  return new Chart(document.getElementById(id), {
    type: "line", data: { labels: levels, datasets },
    options: { interaction: { mode: "index", intersect: false },
      scales: { x: { title: { display: true, text: "level" } }, y: { beginAtZero: true, max: yMax, title: { display: true, text: yTitle } } } }
  });
}
lineChart("difficulty", series("completion_rate", v => 1 - v), "failed attempts", 1);
lineChart("length", series("seconds_mean", v => v), "seconds");
lineChart("attempts", series("attempts_mean", v => v), "attempts");
const coinSets = series("coins_collected_mean", v => v).map(d => Object.assign(d, { label: d.label + " collected" }));
for (const set of sets) {
  const expert = new Map(set.rows.filter(r => r.tier === report.tiers[report.tiers.length - 1]).map(r => [r.level, r]));
  coinSets.push({ label: "placed" + (sets.length > 1 ? " (" + set.label + ")" : ""), borderDash: set.dash,
    data: levels.map(l => expert.has(l) ? expert.get(l).coins_placed_mean : null), borderColor: "#777", backgroundColor: "#777",
    pointRadius: 0 });
}
lineChart("coins", coinSets, "coins");

const fields = [["completion_rate", "completion rate"], ["won_share", "won within 10 attempts"], ["attempts_mean", "attempts until a win"],
  ["attempts_p90", "attempts, 9 in 10 players"], ["seconds_mean", "seconds of a win"], ["platforms_mean", "platforms"],
  ["moving_platforms_mean", "moving platforms"], ["coins_placed_mean", "coins placed"], ["coins_collected_mean", "coins collected"],
  ["recolours_mean", "recolours"], ["falls", "falls"]];
const pick = document.getElementById("pick");
for (const l of levels) { const o = text("option", String(l)); o.value = String(l); pick.appendChild(o); }
const firstFlag = report.flags.length > 0 ? report.flags[0].level : levels[0];
pick.value = String(firstFlag);
let fallsChart = null;
function showLevel(level) {
  const detail = document.getElementById("detail");
  detail.textContent = "";
  const table = document.createElement("table");
  const head = document.createElement("tr");
  head.appendChild(text("th", ""));
  const columns = [];
  for (const set of sets) for (const tier of report.tiers) {
    columns.push(set.rows.find(r => r.level === level && r.tier === tier));
    head.appendChild(text("th", tier + (sets.length > 1 ? " (" + set.label + ")" : "")));
  }
  table.appendChild(head);
  for (const [key, name] of fields) {
    const tr = document.createElement("tr");
    tr.appendChild(text("td", name));
    for (const row of columns) { const v = row ? row[key] : null; tr.appendChild(text("td", v === null || v === undefined ? "-" : String(v))); }
    table.appendChild(tr);
  }
  detail.appendChild(table);
  const shapes = new Set();
  for (const row of columns) if (row) for (const k of Object.keys(row.falls_by_platform)) shapes.add(k);
  const labels = Array.from(shapes).sort();
  const datasets = [];
  let i = 0;
  for (const set of sets) for (const tier of report.tiers) {
    const row = columns[i++];
    datasets.push({ label: tier + (sets.length > 1 ? " (" + set.label + ")" : ""), backgroundColor: colours[tier] || "#555",
      data: labels.map(k => row && row.falls_by_platform[k] ? row.falls_by_platform[k] : 0) });
  }
  if (fallsChart) fallsChart.destroy();
  fallsChart = new Chart(document.getElementById("falls"), { type: "bar", data: { labels, datasets },
    options: { plugins: { title: { display: true, text: labels.length ? "falls by platform missed" : "no falls" } },
      scales: { y: { beginAtZero: true, ticks: { precision: 0 } } } } });
}
pick.addEventListener("change", () => showLevel(Number(pick.value)));
showLevel(firstFlag);
</script>
</body>
</html>
)LUMORA";

// Shared by the report and FlagsJson, so both show the same flags in the order given. The page
// relies on that order: it joins a flag to the previous one only when the level is exactly one
// higher and the reasons and fields are equal, so levels 4, 5 and 6 with the same findings read as
// "Levels 4 to 6".
nlohmann::json FlagList(const std::vector<LevelFlag>& flags)
{
    // Starting from an explicit array makes an empty list come out as [] and not null; the page
    // reads the length of the list and would stop with an error on null.
    nlohmann::json out = nlohmann::json::array();
    for (const LevelFlag& flag : flags)
    {
        // A list of pairs that each begin with a string becomes a JSON object. The page's script
        // reads these three keys by name.
        out.push_back({{"level", flag.level}, {"reasons", flag.reasons}, {"hard_fields", flag.hardFields}});
    }
    return out;
}

// Text put inside a script element may not close it.
std::string ScriptSafe(std::string text)
{
    // The search resumes three characters on, just past the "<\/" that was written, so text
    // already changed is not scanned again and a second "</" right behind it is still found.
    for (std::size_t at = text.find("</"); at != std::string::npos; at = text.find("</", at + 3))
    {
        // "</script>" becomes "<\/script>", which the HTML parser does not see as an end tag. In a
        // JSON or JavaScript string "\/" means a plain slash, so the page's script reads back the
        // original text.
        text.replace(at, 2, "<\\/");
    }
    return text;
}

// Fills the first place where the mark stands and leaves later ones alone. The inserted text is
// not searched, so a mark inside it does no harm within the same call. The page is taken by value,
// so the template itself is never changed.
std::string Replace(std::string page, const std::string& mark, const std::string& with)
{
    const std::size_t at = page.find(mark);
    // A page without the mark comes back unchanged and without an error, so a mark renamed in the
    // template must be renamed in Html too.
    return at == std::string::npos ? page : page.replace(at, mark.size(), with);
}
} // namespace

// Indented by two spaces and ended with a newline, for reading and comparing as a text file. With
// no flags the result is an empty array, which is still valid JSON.
std::string BalanceReport::FlagsJson(const std::vector<LevelFlag>& flags) { return FlagList(flags).dump(2) + "\n"; }

// Needs the complete library text, since the page's policy blocks scripts loaded from elsewhere.
// The rows should come from the same tiers that PlayerSkill::Tiers() lists now: the page matches
// each row to its tier by name, and a row with another name appears in no curve.
std::string BalanceReport::Html(const Input& input, const std::string& chartLibrary)
{
    // The order of the tiers carries over to the legends and table columns. The page also takes
    // the last tier as the source of its "placed" coin curve, so a new tier added at the end would
    // take over that role.
    nlohmann::json tiers = nlohmann::json::array();
    for (const PlayerSkill& skill : PlayerSkill::Tiers())
    {
        // Colours in the page are looked up by this name; a tier the page has no colour for is
        // drawn in grey.
        tiers.push_back(skill.name);
    }
    // The seed travels as text because JavaScript numbers are exact only up to 2 to the power of
    // 53: as a number, 18446744073709551615 would show as 18446744073709552000. A missing second
    // data folder gives a null compareRows, and that null is what tells the page to show one set
    // of curves. An empty array would count as true in JavaScript and bring up an empty second
    // set.
    nlohmann::json data = {{"dataLabel", input.dataLabel},
                           {"levelsFrom", input.levelsFrom},
                           {"levelsTo", input.levelsTo},
                           {"runs", input.runs},
                           {"seed", std::to_string(input.seed)},
                           {"tiers", tiers},
                           {"rows", BalanceTable::Json(input.rows)},
                           {"flags", FlagList(input.flags)},
                           {"compareLabel", input.compareLabel},
                           {"compareRows", input.compareRows ? BalanceTable::Json(*input.compareRows) : nullptr},
                           {"compareFlags", FlagList(input.compareFlags)}};
    // The library's pointer to its source map would have a browser's tools ask for a file the
    // report does not carry.
    std::string library = chartLibrary;
    // Searching from the end finds the last such pointer, where builds of a library usually carry
    // it. The work is done on a copy, as the caller's text is const.
    if (const std::size_t map = library.rfind("//# sourceMappingURL="); map != std::string::npos)
    {
        // Everything from the pointer to the end of the text goes, so no code may follow it.
        library.erase(map);
    }
    // The data goes in after the library, so a mark inside the library's text is never taken
    // for the data's place.
    std::string page =
        Replace(Page, "@DATA@", ScriptSafe(data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)));
    // The data is already in the page at this point, so the library's text is not searched for the
    // data mark. The library's own mark stands earlier in the template than the data, and Replace
    // takes the first match, so a label that happens to contain "@CHART@" stays as it is. Both
    // texts go through ScriptSafe, because an end tag in either one would cut its script element
    // short.
    return Replace(page, "@CHART@", ScriptSafe(library));
}

} // namespace Lumora
