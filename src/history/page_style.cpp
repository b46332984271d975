#include "history/page_style.h"

namespace tavrin::report {

// The pictures' words are 16 units; each picture is never drawn smaller than 3/4 of its units
// (the chart's 440 units at least 330 pixels wide, the keyboard's 978 at least 740), so they
// are at least 12 pixels at every width. Below that the keyboard scrolls in its box.
const char* const kPageStyle = R"(
:root{color-scheme:light}
*{box-sizing:border-box}
body{margin:0;background:#eef0f4;color:#1b1d22;font:18px/1.5 "Liberation Sans",Arial,sans-serif}
header.page{background:#1f3a6e;color:#fff;padding:24px 32px}
header.page h1{margin:0 0 6px;font-size:2em;line-height:1.2}
header.page p{margin:4px 0 0;color:#e4ebf7}
main{max-width:1180px;margin:0 auto;padding:20px 24px 40px}
section.learner,section.glance{background:#fff;border-radius:14px;padding:16px 28px 24px;
margin:0 0 24px;box-shadow:0 1px 4px rgba(0,0,0,.12)}
h2{font-size:1.6em;margin:8px 0 4px;color:#1f3a6e;line-height:1.25}
h3{font-size:1.3em;margin:24px 0 8px;border-bottom:3px solid #d7dce6;padding-bottom:4px;
line-height:1.3}
h4{font-size:1.1em;margin:0 0 6px;line-height:1.3}
p{margin:6px 0}
.lede{font-size:1.05em}
ul.concerns{margin:6px 0 12px;padding-left:1.2em}
ul.concerns li{margin:4px 0}
p.concern{background:#fff4e0;border-left:6px solid #a63c00;padding:6px 12px;border-radius:4px}
.kind{margin:20px 0 0}
.pair{display:flex;flex-wrap:wrap;gap:8px 24px;align-items:flex-start}
.pair figure{flex:1 1 420px;margin:0;max-width:600px;min-width:0;overflow-x:auto}
.pair .summary{flex:1 1 280px;background:#f5f7fb;border-left:6px solid #1f4fb4;
padding:6px 14px;border-radius:6px}
svg{display:block;width:100%;height:auto}
svg text{font-family:"Liberation Sans",Arial,sans-serif}
svg.chart{min-width:330px}
svg.keyboard{min-width:740px;max-width:980px}
svg .axis{font-size:16px;fill:#3c4250}
svg .goal{font-size:16px;font-weight:bold;fill:#1b1d22;paint-order:stroke;stroke:#ffffff;
stroke-width:5px;stroke-linejoin:round}
svg .key{font-size:16px;font-weight:bold}
svg .rate{font-size:16px}
ul.legend{list-style:none;padding:0;margin:6px 0 0;display:flex;flex-wrap:wrap;gap:2px 18px;
font-size:.9em}
ul.legend li{display:flex;align-items:center;gap:6px}
ul.legend svg,ul.swatches svg{width:36px;height:14px;flex:none}
ul.swatches{list-style:none;padding:0;margin:6px 0;display:flex;flex-wrap:wrap;gap:4px 18px;
font-size:.9em}
ul.swatches li{display:flex;align-items:center;gap:6px}
.scroll{overflow-x:auto;max-width:100%}
.scroll:focus-visible{outline:3px solid #1f4fb4;outline-offset:2px}
.scroll-cue{display:none;font-size:.9em;color:#3c4250;font-style:italic}
table{border-collapse:collapse;margin:8px 0 16px}
caption{text-align:left;font-weight:bold;padding:4px 0;font-size:1.05em}
.scroll caption{position:sticky;left:0;max-width:calc(100vw - 48px)}
th,td{padding:5px 12px;border-bottom:1px solid #d7dce6;text-align:left;vertical-align:top}
th{background:#e4e9f2}
tbody tr:nth-child(even){background:#f7f8fb}
td.n,th.n{text-align:right;font-variant-numeric:tabular-nums}
td.when{white-space:nowrap}
ul.cells{list-style:none;padding:0;margin:8px 0;display:flex;flex-wrap:wrap;gap:16px}
ul.cells li{display:flex;flex-direction:column;align-items:center;width:150px;text-align:center}
ul.cells svg{width:60px}
.none{color:#3c4250;font-style:italic}
.print-only,.print-key{display:none}
a{color:#1f4fb4}
@media (max-width:900px){.scroll-cue{display:block}}
@media (max-width:600px){
body{font-size:17px}
header.page{padding:18px 16px}
main{padding:12px 10px 32px}
section.learner,section.glance{padding:12px 14px 20px;border-radius:10px}
th,td{padding:4px 8px}
.scroll td,.scroll th{min-width:6.5em}
}
@media print{
@page{margin:10mm}
body{background:#fff;font-size:9pt;line-height:1.3}
header.page{background:none;color:#000;padding:0 0 4pt;border-bottom:1.5pt solid #000}
header.page h1{font-size:16pt}
header.page p{color:#000;margin:2pt 0 0}
main{max-width:none;padding:0}
section.learner,section.glance{box-shadow:none;border-radius:0;padding:0;margin:8pt 0 0}
section.learner{break-before:page}
h2{font-size:14pt;margin:0 0 2pt}
h3{font-size:11pt;margin:6pt 0 2pt;padding-bottom:1pt;border-bottom-width:1.5pt}
h4{font-size:10pt;margin:0 0 1pt}
h2,h3,h4{break-after:avoid}
.kind,figure,tr,ul.legend,ul.cells li,p{break-inside:avoid}
.charts{display:grid;grid-template-columns:1fr 1fr 1fr;gap:6pt 12pt}
.kind{margin:0}
.pair{display:block}
.pair figure{max-width:none}
.pair .summary{border-left-width:2pt;padding:1pt 4pt;margin-top:2pt;font-size:8pt;
background:none}
.summary p{margin:1pt 0}
ul.legend{font-size:7.5pt;gap:0 8pt}
ul.legend svg{width:20px;height:8px}
svg.chart,svg.keyboard{min-width:0}
svg.keyboard{max-width:13cm}
.scroll{overflow:visible}
.scroll-cue,.no-print,.summary .extra{display:none !important}
.print-key{display:block}
.print-only{display:inline}
table.long tbody tr:nth-child(n+6){display:none}
th,td{padding:1pt 5pt}
table{font-size:8.5pt}
.side-by-side{display:grid;grid-template-columns:auto auto;justify-content:start;gap:0 18pt}
table{margin:3pt 0 6pt}
a{color:inherit;text-decoration:none}
}
)";

}  // namespace tavrin::report
