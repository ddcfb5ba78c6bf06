// web-serve.js -- a small static server for the site: the files of one folder, on 127.0.0.1
//
//   node web-serve.js SITE_DIR [--port N] [--try-ports K] [--base /PATH/]
//
// Serves SITE_DIR under the URL path --base (default /), gzip when the browser asks for it,
// each file with its type (the browser compiles .wasm as it arrives only when it comes as
// application/wasm). Only regular files inside SITE_DIR are served; a folder serves its
// index.html. With --try-ports K the next K ports are tried when the first one is taken.
// Prints "serving SITE_DIR at URL" once it listens; Ctrl+C stops it.
'use strict';

const fs = require('fs');
const http = require('http');
const path = require('path');
const zlib = require('zlib');

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.png': 'image/png',
    '.json': 'application/json',
};

function usage(message) {
    process.stderr.write(`web-serve.js: ${message}\n` +
        'usage: node web-serve.js SITE_DIR [--port N] [--try-ports K] [--base /PATH/]\n');
    process.exit(2);
}

function parseArgs(argv) {
    const options = {root: null, port: 8317, tries: 0, base: '/'};
    for (let i = 0; i < argv.length; ++i) {
        const arg = argv[i];
        const value = () => {
            if (i + 1 >= argv.length)
                usage(`${arg} needs a value`);
            return argv[++i];
        };
        if (arg === '--port' || arg === '--try-ports') {
            const n = Number(value());
            if (!Number.isInteger(n) || n < 0 || n > 65535)
                usage(`${arg} needs a whole number`);
            if (arg === '--port')
                options.port = n;
            else
                options.tries = n;
        } else if (arg === '--base') {
            let base = value();
            if (!base.startsWith('/'))
                base = '/' + base;
            if (!base.endsWith('/'))
                base += '/';
            options.base = base;
        } else if (arg.startsWith('--')) {
            usage(`unknown option ${arg}`);
        } else if (options.root === null) {
            options.root = arg;
        } else {
            usage(`one site folder only (${arg})`);
        }
    }
    if (options.root === null)
        usage('no site folder');
    options.root = path.resolve(options.root);
    if (!fs.existsSync(options.root) || !fs.statSync(options.root).isDirectory())
        usage(`${options.root} is not a folder`);
    return options;
}

// The file a URL path names inside root, or null.
function fileFor(root, base, urlPath) {
    if (!urlPath.startsWith(base))
        return null;
    let relative;
    try {
        relative = decodeURIComponent(urlPath.slice(base.length));
    } catch (e) {
        return null;
    }
    if (relative.includes('\0'))
        return null;
    let file = path.resolve(root, '.' + path.sep + relative);
    if (file !== root && !file.startsWith(root + path.sep))
        return null;
    try {
        let stat = fs.statSync(file);
        if (stat.isDirectory()) {
            file = path.join(file, 'index.html');
            stat = fs.statSync(file);
        }
        return stat.isFile() ? file : null;
    } catch (e) {
        return null;
    }
}

function serve(options) {
    options = Object.assign({}, options, {root: path.resolve(options.root)});
    const gzipped = new Map();     // file -> {mtime, bytes}
    const server = http.createServer((request, response) => {
        const url = new URL(request.url, 'http://localhost');
        if (request.method !== 'GET' && request.method !== 'HEAD') {
            response.writeHead(405, {'Allow': 'GET, HEAD'});
            response.end();
            return;
        }
        // The base itself without its slash: to the base, so relative addresses work.
        if (url.pathname + '/' === options.base) {
            response.writeHead(301, {'Location': options.base});
            response.end();
            return;
        }
        const file = fileFor(options.root, options.base, url.pathname);
        if (file === null) {
            response.writeHead(404, {'Content-Type': 'text/plain; charset=utf-8'});
            response.end('not found\n');
            return;
        }
        let body = fs.readFileSync(file);
        const headers = {
            'Content-Type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
            'Cache-Control': 'no-cache',
        };
        if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
            const mtime = fs.statSync(file).mtimeMs;
            let cached = gzipped.get(file);
            if (!cached || cached.mtime !== mtime) {
                cached = {mtime, bytes: zlib.gzipSync(body, {level: 9})};
                gzipped.set(file, cached);
            }
            body = cached.bytes;
            headers['Content-Encoding'] = 'gzip';
            headers['Vary'] = 'Accept-Encoding';
        }
        headers['Content-Length'] = body.length;
        response.writeHead(200, headers);
        response.end(request.method === 'HEAD' ? undefined : body);
    });
    let port = options.port;
    let left = options.tries;
    server.on('error', (error) => {
        if (error.code === 'EADDRINUSE' && left > 0) {
            --left;
            ++port;
            server.listen(port, '127.0.0.1');
            return;
        }
        process.stderr.write(`web-serve.js: cannot listen on 127.0.0.1:${port}: ${error.message}\n`);
        process.exit(1);
    });
    server.on('listening', () => {
        const address = server.address();
        process.stdout.write(`serving ${options.root} at http://127.0.0.1:${address.port}${options.base}\n`);
    });
    server.listen(port, '127.0.0.1');
    return server;
}

if (require.main === module)
    serve(parseArgs(process.argv.slice(2)));

module.exports = {serve, parseArgs};
