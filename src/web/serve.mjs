// Serves the built site on the loopback, as a static host would: each file of the folder with
// its type, compressed with gzip when the browser accepts it, nothing outside the folder and no
// listing of it. `node serve.mjs SITE [PORT]` serves until stopped (scripts/web.sh --serve);
// the tests import StartServer, which also counts the requests and the bytes each one sent.
import { createServer } from "node:http";
import { readFileSync, statSync } from "node:fs";
import { extname, join, normalize, resolve, sep } from "node:path";
import { gzipSync } from "node:zlib";
import { fileURLToPath } from "node:url";

const Types = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".svg": "image/svg+xml",
  ".txt": "text/plain; charset=utf-8",
  ".png": "image/png",
};

// The file of the folder that a request's path names, or null when it names none.
function FileFor(folder, urlPath) {
  let path;
  try {
    path = decodeURIComponent(urlPath.split("?")[0]);
  } catch {
    return null;
  }
  if (path.includes("\0")) {
    return null;
  }
  const file = resolve(folder, "." + normalize("/" + path));
  if (file !== folder && !file.startsWith(folder + sep)) {
    return null;
  }
  try {
    const info = statSync(file);
    if (info.isDirectory()) {
      return statSync(join(file, "index.html")).isFile() ? join(file, "index.html") : null;
    }
    return info.isFile() ? file : null;
  } catch {
    return null;
  }
}

// Starts a server of folder on 127.0.0.1:port (0: any free port). Resolves to the server, its
// address and its log: one entry {path, status, bytes} for each request.
export function StartServer(folder, port = 0) {
  const root = resolve(folder);
  const log = [];
  const cache = new Map(); // file -> {plain, compressed}
  const server = createServer((request, response) => {
    const file = request.method === "GET" || request.method === "HEAD"
      ? FileFor(root, request.url) : null;
    if (file === null) {
      response.writeHead(request.method === "GET" || request.method === "HEAD" ? 404 : 405,
        { "Content-Type": "text/plain; charset=utf-8" });
      response.end("Not found\n");
      log.push({ path: request.url, status: response.statusCode, bytes: 10 });
      return;
    }
    if (!cache.has(file)) {
      const plain = readFileSync(file);
      cache.set(file, { plain, compressed: gzipSync(plain, { level: 9 }) });
    }
    const { plain, compressed } = cache.get(file);
    const gzip = /\bgzip\b/.test(request.headers["accept-encoding"] || "");
    const body = gzip ? compressed : plain;
    const headers = {
      "Content-Type": Types[extname(file).toLowerCase()] || "application/octet-stream",
      "Content-Length": body.length,
      "Cache-Control": "no-cache",
      "X-Content-Type-Options": "nosniff",
      "Content-Security-Policy": "default-src 'self'; script-src 'self' 'wasm-unsafe-eval'; " +
        "style-src 'self'; img-src 'self' data:; connect-src 'self'; object-src 'none'; " +
        "base-uri 'none'; form-action 'none'; frame-ancestors 'none'",
    };
    if (gzip) {
      headers["Content-Encoding"] = "gzip";
      headers["Vary"] = "Accept-Encoding";
    }
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : body);
    log.push({ path: request.url, status: 200, bytes: body.length });
  });
  return new Promise((resolvePromise, reject) => {
    server.once("error", reject);
    server.listen(port, "127.0.0.1", () => {
      const { port: bound } = server.address();
      resolvePromise({ server, url: `http://127.0.0.1:${bound}/`, log });
    });
  });
}

if (process.argv[1] && resolve(process.argv[1]) === fileURLToPath(import.meta.url)) {
  const [folder, port = "8000"] = process.argv.slice(2);
  if (!folder || !/^[0-9]+$/.test(port) || Number(port) > 65535) {
    console.error("usage: node serve.mjs SITE-FOLDER [PORT]");
    process.exit(2);
  }
  StartServer(folder, Number(port)).then(({ url }) => {
    console.log(`Serving ${resolve(folder)} at ${url} (Ctrl+C stops it)`);
  }, (error) => {
    console.error(`serve.mjs: cannot serve on 127.0.0.1:${port}: ${error.message}`);
    process.exit(1);
  });
}
