// Signal K's parser on every line of standard input: one JSON line out per line in, with the
// paths and values of its delta ({} where it gives none, {"error": ...} where it throws).
'use strict';
const Parser = require('@signalk/nmea0183-signalk');
const readline = require('readline');

const parser = new Parser();
const lines = readline.createInterface({ input: process.stdin, crlfDelay: Infinity });
lines.on('line', (line) => {
  const out = {};
  try {
    const delta = line.startsWith('$') || line.startsWith('!') ? parser.parse(line) : null;
    if (delta && delta.updates) {
      for (const update of delta.updates) {
        for (const v of update.values || []) out[v.path] = v.value;
      }
    }
  } catch (e) {
    out.error = String(e.message || e);
  }
  process.stdout.write(JSON.stringify(out) + '\n');
});
