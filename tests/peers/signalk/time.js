// Signal K's parser over the lines of a file, `rounds` times after one round to warm up: prints
// the nanoseconds a line of the best round.
'use strict';
const Parser = require('@signalk/nmea0183-signalk');
const fs = require('fs');

const lines = fs.readFileSync(process.argv[2], 'utf8').split(/\r?\n/).filter((l) => l.length > 0);
const rounds = Number(process.argv[3] || 5);
let best = Infinity;
for (let round = 0; round <= rounds; ++round) {
  const parser = new Parser();
  const start = process.hrtime.bigint();
  for (const line of lines) {
    try {
      parser.parse(line);
    } catch (e) {
      // a line it refuses counts as read
    }
  }
  const ns = Number(process.hrtime.bigint() - start) / lines.length;
  if (round > 0 && ns < best) best = ns;
}
process.stdout.write(best.toFixed(1) + '\n');
