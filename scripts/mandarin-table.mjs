// Turns the dictionaries inside pinyin-pro's published bundle into the
// reading table the Mandarin front end embeds:
//
//   # comment lines
//   [chars]                 one line per group of characters that share
//   xing2 hang2<TAB>行桁…   their readings, the most common reading first
//   [words]
//   银行 yin2 hang2         one line per word, a reading per character
//
// Tone marks become tone numbers (5 for the neutral tone) and ü becomes v,
// the spelling espeak-ng's pinyin voice reads.
//
// Usage: node mandarin-table.mjs <path of pinyin-pro's dist/index.js> <version>
import { readFileSync } from 'node:fs';

const [bundlePath, version] = process.argv.slice(2);
const bundle = readFileSync(bundlePath, 'utf8');

// The bundle holds its dictionaries as object literals named by the
// minifier; they are found by a key each must contain.
function literals() {
  const found = [];
  const start = /(?:const|,)\s*[A-Za-z_$][\w$]*=\{/g;
  let match;
  while ((match = start.exec(bundle))) {
    const open = match.index + match[0].length - 1;
    let depth = 0;
    let i = open;
    for (; i < bundle.length; ++i) {
      const c = bundle[i];
      if (c === '"') {
        i = bundle.indexOf('"', i + 1);
        continue;
      }
      if (c === '{') ++depth;
      else if (c === '}' && --depth === 0) break;
    }
    const text = bundle.slice(open, i + 1);
    // Read as data, never run: the minifier leaves plain keys unquoted.
    if (text.length > 5000 && /^\{"[^"]+":/.test(text))
      found.push(JSON.parse(text.replace(/([{,])([A-Za-z_$][\w$]*):/g, '$1"$2":')));
  }
  return found;
}

// Tone marks as combining marks after the vowel, once decomposed.
const toneOfMark = { '\u0304': 1, '\u0301': 2, '\u030c': 3, '\u0300': 4 };

function numbered(syllable) {
  let tone = 5;
  let plain = '';
  for (const c of syllable.normalize('NFD')) {
    if (c in toneOfMark) tone = toneOfMark[c];
    else if (c === '\u0308') plain = plain.replace(/u$/, 'v'); // ü
    else if (c === '\u0302') continue; // ê, an interjection, read as e
    else plain += c;
  }
  if (!/^[a-z]+$/.test(plain)) throw new Error(`not a syllable: ${syllable}`);
  return plain + tone;
}

const all = literals();
const chars = all.find((o) => Object.values(o).every((v) => Array.isArray(v)) && o['líng']);
const words = all.filter((o) => o !== chars && Object.values(o).every((v) => typeof v === 'string')
  && !('南宫' in o)); // the surname table only counts at the start of a name
if (!chars || words.length < 3) throw new Error('the bundle does not have the dictionaries it used to');

const lines = [
  `# Mandarin readings from pinyin-pro ${version} (MIT, see LICENSE.pinyin-pro),`,
  '# made by scripts/make-mandarin-table; do not edit by hand.',
  '[chars]',
];
for (const [readings, group] of Object.entries(chars))
  lines.push(`${readings.split(/\s+/).map(numbered).join(' ')}\t${group.join('')}`);
lines.push('[words]');
let count = 0;
for (const table of words)
  for (const [word, reading] of Object.entries(table)) {
    const syllables = reading.trim().split(/\s+/);
    if (syllables.length !== [...word].length) continue; // a few entries read a character as two syllables
    lines.push(`${word} ${syllables.map(numbered).join(' ')}`);
    ++count;
  }
process.stdout.write(lines.join('\n') + '\n');
process.stderr.write(`${Object.keys(chars).length} reading groups, ${count} words\n`);
