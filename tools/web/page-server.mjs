// The page test's file host: serves a built page's folder on 127.0.0.1 as a static file host does
// (content types, validators that let a browser check a kept file in a short answer, a file's
// precompressed copy FILE.br or FILE.gz to a browser that takes it), and under
// /fault/NAME/ the same folder with one of its files answered wrongly, the first time only, as
// faults[NAME] says; and pages of its own at the addresses pages names (the test's portals, which
// hold the game in a frame). It counts the body bytes it sends. Written for the test because the
// faults (a connection dropped or stalled half-way) need control of the socket that no ready
// server gives.
import { createHash } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import { createServer } from 'node:http';
import { extname, join, normalize, sep } from 'node:path';

const ContentTypes = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.png': 'image/png',
  '.webmanifest': 'application/manifest+json',
};

// serve(folder, { port, faults, rewrite, pages }): port 0 takes a free one; faults maps a name to
// { file, answer(response, body) }; rewrite(file, body) may give other bytes for a file (another
// build); pages maps an address's path to the HTML served there. Resolves to { address,
// otherSiteAddress (the same host as another site: localhost for 127.0.0.1), port, bytesSent(),
// close() }.
export async function serve(folder, { port = 0, faults = {}, rewrite = (file, body) => body, pages = {} } = {}) {
  const pending = new Set(Object.keys(faults));  // faults not yet answered
  const sockets = new Set();
  let bytesSent = 0;

  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url, 'http://host').pathname);
    if (path in pages) {
      response.writeHead(200, { 'Content-Type': ContentTypes['.html'] }).end(pages[path]);
      return;
    }
    let fault;
    const faulty = /^\/fault\/([^/]+)(\/.*)$/.exec(path);
    if (faulty && faulty[1] in faults) [fault, path] = [faults[faulty[1]], faulty[2]];
    if (path.endsWith('/')) path += 'index.html';
    const file = normalize(path).slice(1);
    let body;
    let encoding;
    try {
      if (file.startsWith('..') || file.includes(`${sep}..`)) throw new Error('outside the folder');
      const original = await readFile(join(folder, file));
      body = rewrite(file, original);
      const accepted = request.headers['accept-encoding'] || '';
      const faultAnswers = fault && fault.file === file && pending.has(faulty[1]);
      for (const [suffix, name] of [['.br', 'br'], ['.gz', 'gzip']]) {
        if (body !== original || faultAnswers || !accepted.includes(name)) continue;
        try {
          body = await readFile(join(folder, file + suffix));
          encoding = name;
          break;
        } catch { /* no such copy: the next, or the file itself */ }
      }
    } catch {
      response.writeHead(404, { 'Content-Type': 'text/html' }).end('<h1>Not found</h1>');
      return;
    }
    const count = response.write.bind(response);
    response.write = (chunk, ...rest) => { bytesSent += chunk.length; return count(chunk, ...rest); };
    if (fault && fault.file === file && pending.delete(faulty[1])) {
      fault.answer(response, body);
      return;
    }
    const tag = `"${createHash('sha1').update(body).digest('hex')}"`;
    const headers = { 'Content-Type': ContentTypes[extname(file)] || 'application/octet-stream', ETag: tag,
                      Vary: 'Accept-Encoding', ...(encoding && { 'Content-Encoding': encoding }) };
    if (request.headers['if-none-match'] === tag) {
      response.writeHead(304, headers).end();
      return;
    }
    response.writeHead(200, { ...headers, 'Content-Length': body.length });
    response.write(body);
    response.end();
  });
  server.on('connection', (socket) => {
    sockets.add(socket);
    socket.on('close', () => sockets.delete(socket));
  });
  await new Promise((listening) => server.listen(port, '127.0.0.1', listening));
  const { port: bound } = server.address();
  return {
    address: `http://127.0.0.1:${bound}/`,
    otherSiteAddress: `http://localhost:${bound}/`,
    port: bound,
    bytesSent: () => bytesSent,
    // Every connection ends, a stalled answer's too: the host is gone, as when a network goes.
    close: () => new Promise((closed) => {
      server.close(closed);
      for (const socket of sockets) socket.destroy();
    }),
  };
}
