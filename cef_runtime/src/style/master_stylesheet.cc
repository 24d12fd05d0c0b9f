// The element defaults follow litehtml's include/master.css (BSD licence,
// Copyright (c) 2013, Yuri Kobets (tordex)); the form-control, sub-frame and
// hidden-element rules are our own.
#include "style/master_stylesheet.h"

namespace cef_runtime {

// Default styles as one raw string: everything up to the closing delimiter is CSS, so a C++
// comment inside would become stylesheet text. Specificity settles overlaps: [hidden] outranks the
// later plain input and iframe rules, and the input[type=...] rules outrank plain input. At equal
// specificity the later rule wins, so a multiple select with size 2 is 36px high, not 72px. List
// heights allow 18px a row, 5 rows making 90px; each size needs its own rule because the selectors
// match exact values. Bullets go from disc to circle to square as lists nest.
const char kMasterStylesheet[] = R"css(
html { display: block; position: relative; }
head, style, script, title, meta, link, base, template, noscript { display: none; }
body { display: block; margin: 8px; height: 100%; }
p { display: block; margin-top: 1em; margin-bottom: 1em; }
b, strong { display: inline; font-weight: bold; }
i, em, cite, dfn, var { display: inline; font-style: italic; }
ins, u { text-decoration: underline; }
del, s, strike { text-decoration: line-through; }
center { text-align: center; display: block; }
a:link { text-decoration: underline; color: #00f; cursor: pointer; }
h1, h2, h3, h4, h5, h6, div, section, article, header, footer, nav, main,
aside, figure, figcaption, address, fieldset, form, details, summary, hgroup {
  display: block;
}
h1 { font-weight: bold; margin-top: 0.67em; margin-bottom: 0.67em; font-size: 2em; }
h2 { font-weight: bold; margin-top: 0.83em; margin-bottom: 0.83em; font-size: 1.5em; }
h3 { font-weight: bold; margin-top: 1em; margin-bottom: 1em; font-size: 1.17em; }
h4 { font-weight: bold; margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { font-weight: bold; margin-top: 1.67em; margin-bottom: 1.67em; font-size: 0.83em; }
h6 { font-weight: bold; margin-top: 2.33em; margin-bottom: 2.33em; font-size: 0.67em; }
fieldset { margin: 0 2px; padding: 0.35em 0.75em 0.625em; border: 2px groove #c0c0c0; }
legend { display: block; padding: 0 2px; }
br { display: inline-block; }
pre, xmp, plaintext, listing {
  display: block; white-space: pre; margin: 1em 0; font-family: monospace;
}
code, kbd, samp, tt { font-family: monospace; }
blockquote { display: block; margin: 1em 40px; }
hr {
  display: block; margin: 0.5em auto; border-style: inset; border-width: 1px;
  border-color: #808080; height: 0;
}
ul, menu, dir { display: block; list-style-type: disc; margin: 1em 0; padding-left: 40px; }
ol { display: block; list-style-type: decimal; margin: 1em 0; padding-left: 40px; }
li { display: list-item; }
ul ul, ol ul { list-style-type: circle; }
ol ol ul, ol ul ul, ul ol ul, ul ul ul { list-style-type: square; }
dl { display: block; margin: 1em 0; }
dt { display: block; }
dd { display: block; margin-left: 40px; }
img { display: inline-block; }
table { display: table; border-collapse: separate; border-spacing: 2px; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { font-weight: bold; text-align: center; }
caption { display: table-caption; text-align: center; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
small { font-size: smaller; }
big { font-size: larger; }
[hidden] { display: none; }

input, textarea, select, button {
  display: inline-block; font-size: 13px; color: #000;
  font-family: sans-serif; vertical-align: baseline;
}
input {
  width: 220px; height: 17px; padding: 1px 2px; border: 1px solid #767676;
  background-color: #fff;
}
input[type="checkbox"], input[type="radio"] {
  width: 13px; height: 13px; padding: 0; margin: 3px 3px 3px 4px;
  border: 1px solid #767676; background-color: #fff;
}
input[type="radio"] { border-radius: 7px; }
input[type="hidden"] { display: none; }
input[type="submit"], input[type="button"], input[type="reset"] {
  width: auto; min-width: 60px; height: 17px; padding: 1px 6px;
  background-color: #efefef; border: 1px solid #767676; border-radius: 2px;
}
textarea {
  width: 220px; height: 34px; padding: 2px; border: 1px solid #767676;
  background-color: #fff; white-space: pre-wrap; font-family: monospace;
  overflow: hidden;
}
button {
  padding: 1px 6px; background-color: #efefef; border: 1px solid #767676;
  border-radius: 2px; text-align: center;
}
select {
  width: 120px; height: 17px; padding: 1px 2px; border: 1px solid #767676;
  background-color: #fff; border-radius: 2px;
}
select[multiple], select[size="4"] { height: 72px; padding: 0; }
select[size="2"] { height: 36px; padding: 0; }
select[size="3"] { height: 54px; padding: 0; }
select[size="5"] { height: 90px; padding: 0; }
select[size="6"] { height: 108px; padding: 0; }
option, optgroup, datalist { display: none; }
iframe {
  display: inline-block; width: 300px; height: 150px; border: 2px inset #999;
}
)css";

}  // namespace cef_runtime
