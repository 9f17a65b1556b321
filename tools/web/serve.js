#!/usr/bin/env node
// Serves the web build's static site with the headers the game needs: cross-origin isolation
// (a program with threads needs SharedArrayBuffer) and the wasm type; nothing outside the site's
// folder is served.
//   node tools/web/serve.js SITE [--port N] [--lan]
// As a module: serve(site, {port, host, missing}) resolves to the listening server (`missing`
// names files to answer with 404, for tests of a failed load).
'use strict';
const fs = require('fs');
const http = require('http');
const https = require('https');
const os = require('os');
const path = require('path');
const { execFileSync } = require('child_process');

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.replay': 'text/plain; charset=utf-8',
  '.png': 'image/png',
};

function handler(site, missing) {
  const rootDir = path.resolve(site);
  return (request, response) => {
    let name;
    try {
      name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    } catch (error) {
      response.writeHead(400).end('bad address\n');
      return;
    }
    if (name.endsWith('/')) name += 'index.html';
    const file = path.resolve(rootDir, '.' + name);
    const headers = {
      'Cross-Origin-Opener-Policy': 'same-origin',
      'Cross-Origin-Embedder-Policy': 'require-corp',
      'Cross-Origin-Resource-Policy': 'same-origin',
      'Cache-Control': 'no-cache',
    };
    const inside = file.startsWith(rootDir + path.sep);
    if (request.method !== 'GET' && request.method !== 'HEAD') {
      response.writeHead(405, headers).end();
      return;
    }
    fs.stat(file, (error, stat) => {
      if (!inside || error || !stat.isFile() || missing.has(path.basename(file))) {
        response.writeHead(404, { ...headers, 'Content-Type': 'text/plain' }).end('not found\n');
        return;
      }
      headers['Content-Type'] = types[path.extname(file)] || 'application/octet-stream';
      headers['Content-Length'] = stat.size;
      response.writeHead(200, headers);
      if (request.method === 'HEAD') {
        response.end();
        return;
      }
      fs.createReadStream(file).pipe(response);
    });
  };
}

// A self-signed certificate for this machine's addresses, made once into build/web-certificate/.
function certificate(addresses) {
  const dir = path.resolve(__dirname, '../../build/web-certificate');
  const key = path.join(dir, 'key.pem');
  const cert = path.join(dir, 'cert.pem');
  if (!fs.existsSync(cert)) {
    fs.mkdirSync(dir, { recursive: true });
    const names = ['DNS:localhost', ...addresses.map((a) => 'IP:' + a)].join(',');
    execFileSync('openssl', ['req', '-x509', '-newkey', 'rsa:2048', '-nodes', '-days', '365', '-subj', '/CN=pim-local',
      '-addext', 'subjectAltName=' + names, '-keyout', key, '-out', cert], { stdio: 'ignore' });
  }
  return { key: fs.readFileSync(key), cert: fs.readFileSync(cert) };
}

function lanAddresses() {
  return Object.values(os.networkInterfaces()).flat()
    .filter((a) => a && a.family === 'IPv4' && !a.internal).map((a) => a.address);
}

function serve(site, options = {}) {
  const missing = new Set(options.missing || []);
  const listener = handler(site, missing);
  const server = options.tls ? https.createServer(options.tls, listener) : http.createServer(listener);
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(options.port || 0, options.host || '127.0.0.1', () => resolve(server));
  });
}

module.exports = { serve };

if (require.main === module) {
  const args = process.argv.slice(2);
  const site = args[0];
  if (!site || !fs.existsSync(path.join(site, 'index.html'))) {
    console.error('serve: usage: serve.js SITE [--port N] [--lan] (SITE holds index.html)');
    process.exit(2);
  }
  const lan = args.includes('--lan');
  const portAt = args.indexOf('--port');
  const port = portAt >= 0 ? Number(args[portAt + 1]) : 8080;
  const addresses = lan ? lanAddresses() : [];
  const options = { port, host: lan ? '0.0.0.0' : '127.0.0.1' };
  if (lan) options.tls = certificate(addresses);
  serve(site, options).then(() => {
    if (lan) {
      console.log('web: serving ' + site + ' over HTTPS; on a phone on this network open');
      for (const address of addresses) console.log('  https://' + address + ':' + port + '/');
      console.log('and accept the self-signed certificate. On this machine: https://127.0.0.1:' + port + '/');
    } else {
      console.log('web: serving ' + site + ' at http://127.0.0.1:' + port + '/');
    }
    console.log('(Ctrl-C stops)');
  }, (error) => {
    console.error('serve: cannot listen on port ' + port + ': ' + error.message);
    process.exit(1);
  });
}
