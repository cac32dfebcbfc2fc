// A static file server for the built page on 127.0.0.1 and a free port, with
// the types a browser insists on (application/wasm, or the fast wasm compile
// path refuses the file). A test may replace what one path serves, to see the
// page meet a broken download or a bad script.

import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';

const repo = resolve(fileURLToPath(import.meta.url), '../../../..');
export const webRoot = resolve(process.env.ZG_WEB_ROOT || join(repo, 'build-web/web'));

const types = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.json': 'application/json',
  '.webmanifest': 'application/manifest+json',
  '.jsonl': 'text/plain; charset=utf-8',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
  '.css': 'text/css; charset=utf-8',
  '.ico': 'image/x-icon',
};

// Serves `root`; resolves to { origin, url(path), fault(path, how), clearFaults(), close() }.
// A fault is one of:
//   { status: 404 }            that status, and no body
//   { truncate: bytes }        the real file cut to its first bytes
//   { file: 'other.name' }     another file of the root under this name
//   { body: text, type }       a body of the test's own
export async function serve(root = webRoot) {
  const faults = new Map();
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, 'http://x').pathname);
    const fault = faults.get(path);
    const send = (status, body, type) => {
      response.writeHead(status, {
        'Content-Type': type || 'application/octet-stream',
        'Content-Length': body ? body.length : 0,
        // Each load asks again, so that a fault set after a visit is seen.
        'Cache-Control': 'no-cache',
      });
      response.end(body);
    };
    if (fault && fault.status) return send(fault.status, null);
    if (fault && fault.body !== undefined) return send(200, Buffer.from(fault.body), fault.type || 'text/plain');
    const name = fault && fault.file ? '/' + fault.file : path.endsWith('/') ? path + 'index.html' : path;
    const file = normalize(join(root, name));
    if (file !== root && !file.startsWith(root + sep)) return send(403, null);
    let body;
    try {
      body = await readFile(file);
    } catch {
      return send(404, null);
    }
    if (fault && fault.truncate !== undefined) body = body.subarray(0, fault.truncate);
    send(200, body, types[extname(name)]);
  });
  await new Promise((ok, fail) => {
    server.once('error', fail);
    server.listen(0, '127.0.0.1', ok);
  });
  const origin = `http://127.0.0.1:${server.address().port}`;
  return {
    origin,
    url: (path = '/') => origin + path,
    fault: (path, how) => faults.set(path, how),
    clearFaults: () => faults.clear(),
    close: () =>
      new Promise((ok) => {
        server.closeAllConnections();
        server.close(ok);
      }),
  };
}
