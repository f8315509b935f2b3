// Starts nmea-sim and a Signal K server fed by it over TCP, both on loopback (the test runs this
// in a network namespace of its own), waits until the server shows the own ship and every AIS
// target of the scenario, and prints what it shows (its REST API's whole tree, JSON), then ends
// both.
//   node run.js NMEA_SIM SCENARIO VESSELS ATONS [SIM_ARGUMENTS...]
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [sim, scenario, vesselCount, atonCount, ...simArgs] = process.argv.slice(2);
const nmeaPort = 10199, httpPort = 3111;
const config = fs.mkdtempSync(path.join(os.tmpdir(), 'nmeakit-signalk-'));
fs.writeFileSync(path.join(config, 'settings.json'), JSON.stringify({
  interfaces: {}, ssl: false, mdns: false, port: httpPort,
  pipedProviders: [{ id: 'sim', enabled: true, pipeElements: [{ type: 'providers/simple', options: {
    logging: false, type: 'NMEA0183', subOptions: { type: 'tcp', host: '127.0.0.1', port: nmeaPort } } }] }],
}));
// The simulator starts once the server has connected, so that no report goes unheard.
const simulator = spawn(sim, ['--tcp', `127.0.0.1:${nmeaPort}`, '--wait-for-client', '--ais-scenario', scenario, ...simArgs],
  { stdio: ['ignore', 'ignore', 'ignore'] });
const server = spawn(process.execPath,
  [path.join(__dirname, 'node_modules/signalk-server/bin/signalk-server'), '-c', config],
  { stdio: ['ignore', 'ignore', 'ignore'], env: { ...process.env, SIGNALK_DISABLE_SERVER_UPDATES: '1' } });

const end = (code, text) => {
  simulator.kill('SIGTERM');
  server.kill('SIGTERM');
  fs.rmSync(config, { recursive: true, force: true });
  if (text) process.stdout.write(text + '\n');
  process.exit(code);
};
const started = Date.now();
const poll = async () => {
  try {
    const tree = await (await fetch(`http://127.0.0.1:${httpPort}/signalk/v1/api/`)).json();
    const all = Object.values(tree.vessels || {});
    const self = all.find((v) => !v.mmsi);
    const named = (v) => v.mmsi && v.navigation && v.navigation.position && v.name;
    const heard = all.filter(named);
    const atons = Object.values(tree.atons || {}).filter(named);
    const ready = self && self.environment && self.environment.depth && self.environment.wind &&
      self.environment.water && self.navigation && self.navigation.headingTrue;
    if (ready && heard.length >= Number(vesselCount) && atons.length >= Number(atonCount)) {
      return end(0, JSON.stringify(tree));
    }
  } catch (e) {
    // not up yet
  }
  if (Date.now() - started > 90000) {
    // What it showed: each vessel's MMSI, name and groups of values.
    let shown = '';
    try {
      const vessels = await (await fetch(`http://127.0.0.1:${httpPort}/signalk/v1/api/vessels`)).json();
      shown = JSON.stringify(Object.values(vessels).map((v) => ({
        mmsi: v.mmsi, name: v.name, navigation: Object.keys(v.navigation || {}),
        environment: Object.keys(v.environment || {}) })));
    } catch (e) {
      shown = String(e);
    }
    return end(1, 'the server showed too little in 90 s: ' + shown);
  }
  setTimeout(poll, 500);
};
setTimeout(poll, 2000);
