// The table benchmark under Node.js with the same DOM library, for the
// comparison row of page_context_bench.cc:
//   node table_node.mjs LINKEDOM_DIR TABLE_SCRIPT PAGE_HTML ITERATIONS
// Prints one JSON object: the wall and CPU milliseconds of every iteration.
import {readFileSync} from 'node:fs';
import {pathToFileURL} from 'node:url';

const [linkedomDir, scriptPath, pagePath, count] = process.argv.slice(2);
const {parseHTML} = await import(
    pathToFileURL(linkedomDir + '/esm/index.js').href);
const {document} = parseHTML(readFileSync(pagePath, 'utf8'));
const table = new Function('document',
                           'return (' + readFileSync(scriptPath, 'utf8') + '\n);');
const wall = [];
const cpu = [];
for (let i = 0; i < Number(count); ++i) {
  const started = process.hrtime.bigint();
  const usage = process.cpuUsage();
  const marked = table(document);
  const used = process.cpuUsage(usage);
  wall.push(Number(process.hrtime.bigint() - started) / 1e6);
  cpu.push((used.user + used.system) / 1e3);
  if (marked !== 500) {
    console.log(JSON.stringify({error: 'the table script returned ' + marked}));
    process.exit(1);
  }
}
console.log(JSON.stringify({wall, cpu}));
