// The page's URL options as the game's command line (web/url-options.js), run by Node.js.
'use strict';
const assert = require('assert');
const path = require('path');
const { facefallArgumentsFromQuery } = require(path.join(__dirname, '..', '..', 'web', 'url-options.js'));

function run(query) {
  const lines = [];
  const args = facefallArgumentsFromQuery(query, (line) => lines.push(line));
  return { args, lines };
}

const cases = [
  // [query, command line, what the console line names (null: no line)]
  ['', [], null],
  ['?seed=5&autoplay=0&no-preview', ['--seed', '5', '--autoplay', '0', '--no-preview'], null],
  ['?preview=1&verbose=true&autoplay-continues=2', ['--preview', '--verbose', '--autoplay-continues', '2'], null],
  ['?resolution=1125x2436&language=pt-BR&daily=2027-01-04',
   ['--resolution', '1125x2436', '--language', 'pt-BR', '--daily', '2027-01-04'], null],
  ['?language=../fr&daily=today', [], ['language=../fr', 'daily=today']],
  // Options that name files or change how the game runs never come from a URL.
  ['?save-dir=/tmp&assets=..%2F..&script=x.txt&state=s.json&screenshot=a.png&record=r&frame-times=f',
   [], ['save-dir=/tmp', 'assets=../..', 'script=x.txt', 'state=s.json', 'screenshot=a.png', 'record=r', 'frame-times=f']],
  ['?headless&frames=10&help', [], ['headless', 'frames=10', 'help']],
  // Values of the wrong shape are left out, the rest still passes.
  ['?seed=abc&seed=7&autoplay=-1&resolution=9x&no-preview=no', ['--seed', '7'],
   ['seed=abc', 'autoplay=-1', 'resolution=9x', 'no-preview=no']],
  ['?seed=1%20--save-dir%20x', [], ['seed=1 --save-dir x']],
  ['?__proto__=1&constructor&utm_source=mail', [], ['__proto__=1', 'constructor', 'utm_source=mail']],
];
for (const [query, args, named] of cases) {
  const got = run(query);
  assert.deepStrictEqual(got.args, args, query);
  if (named === null) {
    assert.strictEqual(got.lines.length, 0, query + ': ' + got.lines);
  } else {
    assert.strictEqual(got.lines.length, 1, query);
    for (const n of named) assert.ok(got.lines[0].includes(n), query + ': ' + got.lines[0] + ' does not name ' + n);
  }
}
// A long value is shown cut short.
assert.ok(run('?x=' + 'a'.repeat(5000)).lines[0].length < 300);
console.log('url options: ' + cases.length + ' cases pass');
