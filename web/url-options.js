// Runs inside facefall.js before the game starts: the page's URL options become the game's
// command line, so that ?seed=5&autoplay=0&no-preview plays as `facefall --seed 5
// --autoplay 0 --no-preview` does. Only the options below pass, and only with a value of
// their shape; none of them names a file. Anything else is left out and said in one console
// line. A value of the right shape that the game still refuses (a language it has not, a
// date off the calendar) stops it with its own message, as on the command line.

// Option → the shape its value must have; null for a switch, which takes no value.
const FACEFALL_URL_OPTIONS = {
  'seed': /^\d{1,20}$/,
  'autoplay': /^\d{1,6}$/,
  'autoplay-continues': /^\d{1,6}$/,
  'resolution': /^\d{1,4}x\d{1,4}$/,
  'language': /^[A-Za-z]{2,3}([-_][A-Za-z0-9]{2,8}){0,3}$/,
  'daily': /^\d{4}-\d{2}-\d{2}$/,
  'preview': null,
  'no-preview': null,
  'verbose': null,
};

// Characters of a left-out option the console line shows.
const FACEFALL_URL_OPTION_SHOWN_CHARS = 60;

/// The command line for a URL's query string ("?seed=5&no-preview"); `ignored` is told, in
/// one call, what was left out.
function facefallArgumentsFromQuery(query, ignored) {
  const args = [];
  const left = [];
  for (const [name, value] of new URLSearchParams(query)) {
    const shape = Object.prototype.hasOwnProperty.call(FACEFALL_URL_OPTIONS, name) ? FACEFALL_URL_OPTIONS[name] : undefined;
    if (shape === null && (value === '' || value === '1' || value === 'true')) {
      args.push('--' + name);
    } else if (shape && shape.test(value)) {
      args.push('--' + name, value);
    } else {
      left.push((value === '' ? name : name + '=' + value).slice(0, FACEFALL_URL_OPTION_SHOWN_CHARS));
    }
  }
  if (left.length) ignored('facefall: the page leaves out these URL options, which it does not know or whose value it does not take: ' + left.join(', '));
  return args;
}

if (typeof module !== 'undefined' && module.exports) {
  module.exports = { facefallArgumentsFromQuery };
} else if (typeof location !== 'undefined') {
  Module['arguments'] = facefallArgumentsFromQuery(location.search, (line) => console.warn(line));
}
