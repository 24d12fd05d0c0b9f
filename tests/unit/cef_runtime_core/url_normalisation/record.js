#!/usr/bin/env node
// Re-records how a browser's URL parser (the WHATWG URL parser of the
// system Node, the one browsers follow) normalises the URLs the frame trust
// checks meet: dot segments, percent-encoded ones too, backslashes, letter
// case and default ports. Writes browser_urls.json beside this script.
//
//   node tests/unit/cef_runtime_core/url_normalisation/record.js
'use strict';
const fs = require('fs');
const path = require('path');

const inputs = [
  'http://b.example/trusted/%2e%2e/other/self.html',
  'http://b.example/trusted/%2E%2E/other/self.html',
  'http://b.example/trusted/.%2e/other/self.html',
  'http://b.example/trusted/%2e./other/self.html',
  'http://b.example/trusted/%2e/page.html',
  'http://b.example/trusted/../other/x.html',
  'http://b.example/trusted/./a/../b.html',
  'http://b.example/trusted/%2e%2e',
  'http://b.example/trusted\\..\\other\\x.html',
  'http://b.example/trusted/%2e%2efoo/x.html',
  'http://b.example/trusted/x.html?a=/../b#/../c',
  'HTTP://B.Example:80/Trusted/',
  'https://b.example:443/trusted/%2e%2e/%2e%2e/top.html',
  'https://b.example:8443/a/b/../../c',
  'file:///items/%2e%2e/etc/passwd',
];

const cases = inputs.map((url) => {
  const parsed = new URL(url);
  return {
    url: url,
    scheme: parsed.protocol.replace(/:$/, ''),
    host: parsed.hostname,
    port: parsed.port,
    path: parsed.pathname,
  };
});
fs.writeFileSync(path.join(__dirname, 'browser_urls.json'),
                 JSON.stringify({recorded_with: 'node ' + process.version +
                                     ' WHATWG URL', cases: cases}, null, 2) +
                     '\n');
