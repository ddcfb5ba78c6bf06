// web-serve.js -- a small static server for the site: the files of one folder, on 127.0.0.1
//
//   node web-serve.js SITE_DIR [--port N] [--try-ports K] [--base /PATH/]
//
// Serves SITE_DIR under the URL path --base (default /), gzip when the browser asks for it,
// each file with its type (the browser compiles .wasm as it arrives only when it comes as
// application/wasm). Only regular files whose real path (every link followed) is inside the
// real SITE_DIR are served; a folder serves its index.html and is never listed. Only requests
// addressed to 127.0.0.1 or localhost on the server's own port are answered (a page elsewhere
// cannot reach it through a name of its own that points here). Every request gets an answer
// (400, 403, 404, 405 or 500 when there is no file to send) and the server stays up. With
// --try-ports K the next K ports are tried when the first one is taken.
// Prints "serving SITE_DIR at URL" once it listens; Ctrl+C stops it.
'use strict';

const fs = require('fs');
const fsp = require('fs/promises');
const http = require('http');
const path = require('path');
const util = require('util');
const zlib = require('zlib');

const TYPES = {
    '.html': 'text/html; charset=utf-8',
    '.js': 'text/javascript; charset=utf-8',
    '.css': 'text/css; charset=utf-8',
    '.wasm': 'application/wasm',
    '.png': 'image/png',
    '.json': 'application/json',
    '.webmanifest': 'application/manifest+json',
};

// Files up to this size are read whole and may go out gzipped (the site's largest is well
// under a megabyte); a larger one is sent as it is, a piece at a time.
const WHOLE_FILE_LIMIT = 32 * 1024 * 1024;

const gzip = util.promisify(zlib.gzip);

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
                usage(`${arg} needs a whole number from 0 to 65535`);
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

// An answer with no file: a status and one line saying why.
class Refusal extends Error {
    constructor(status, text, headers) {
        super(text);
        this.status = status;
        this.headers = headers || {};
    }
}

function inside(root, file) {
    return file === root || file.startsWith(root.endsWith(path.sep) ? root : root + path.sep);
}

// The Host header names this server: 127.0.0.1 or localhost, with the port it listens on
// (a browser leaves the port out only when it is 80).
function hostIsOurs(host, port) {
    if (typeof host !== 'string')
        return false;
    const match = /^(127\.0\.0\.1|localhost)(?::(\d+))?$/i.exec(host);
    if (!match)
        return false;
    return match[2] === undefined ? port === 80 : Number(match[2]) === port;
}

// The path part of a request's target, still percent-encoded. Only the origin form
// ("/path?query") is taken.
function targetPath(target) {
    if (typeof target !== 'string' || !target.startsWith('/'))
        throw new Refusal(400, 'bad request');
    const end = target.search(/[?#]/);
    return end < 0 ? target : target.slice(0, end);
}

// The file a URL path names inside the site: {file, handle, stat}, the file open for reading.
async function openFor(options, urlPath) {
    if (!urlPath.startsWith(options.base))
        throw new Refusal(404, 'not found');
    let relative;
    try {
        relative = decodeURIComponent(urlPath.slice(options.base.length));
    } catch (e) {
        throw new Refusal(400, 'bad request');
    }
    if (relative.includes('\0'))
        throw new Refusal(404, 'not found');
    const named = path.resolve(options.root, '.' + path.sep + relative);
    if (!inside(options.root, named))
        throw new Refusal(404, 'not found');
    let opened = await openInside(options, named);
    if (opened.stat.isDirectory()) {
        await opened.handle.close();
        opened = await openInside(options, path.join(opened.file, 'index.html'));
    }
    if (!opened.stat.isFile()) {
        await opened.handle.close();
        throw new Refusal(404, 'not found');
    }
    return opened;
}

// Opens FILE once its real path is known to be inside the site's real root.
async function openInside(options, file) {
    let real;
    try {
        real = await fsp.realpath(file);
    } catch (e) {
        throw refusalFor(e);
    }
    if (!inside(options.realRoot, real))
        throw new Refusal(404, 'not found');
    // Whatever may happen to the file here (its tests put a link in its place): no option of
    // the command line sets it.
    if (options.betweenCheckAndOpen)
        await options.betweenCheckAndOpen(real);
    let handle;
    try {
        // The path has no link left in it; one put in its last place since is not followed.
        // A FIFO opened without O_NONBLOCK would wait for a writer.
        handle = await fsp.open(real, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK |
                                      (fs.constants.O_NOFOLLOW || 0));
    } catch (e) {
        throw refusalFor(e);
    }
    try {
        return {file: real, handle, stat: await handle.stat()};
    } catch (e) {
        await handle.close();
        throw refusalFor(e);
    }
}

function refusalFor(error) {
    switch (error && error.code) {
    case 'ENOENT': case 'ENOTDIR': case 'ELOOP': case 'ENAMETOOLONG':
        return new Refusal(404, 'not found');
    case 'EACCES': case 'EPERM':
        return new Refusal(403, 'forbidden');
    default:
        return error;
    }
}

function serve(options) {
    options = Object.assign({}, options, {root: path.resolve(options.root)});
    options.realRoot = fs.realpathSync(options.root);
    const gzipped = new Map();     // file -> {key, bytes}
    let port = options.port;
    let listening = null;          // the port it listens on, once it does

    async function answer(request, response) {
        if (request.method !== 'GET' && request.method !== 'HEAD')
            throw new Refusal(405, 'method not allowed', {'Allow': 'GET, HEAD'});
        if (!hostIsOurs(request.headers.host, listening))
            throw new Refusal(403, 'this server answers for 127.0.0.1 and localhost only');
        const urlPath = targetPath(request.url);
        // The base itself without its slash: to the base, so relative addresses work.
        if (urlPath + '/' === options.base) {
            response.writeHead(301, {'Location': options.base, 'X-Content-Type-Options': 'nosniff'});
            response.end();
            return;
        }
        const {file, handle, stat} = await openFor(options, urlPath);
        let closed = false;
        const close = () => {
            if (!closed) {
                closed = true;
                handle.close().catch(() => {});
            }
        };
        try {
            const headers = {
                'Content-Type': TYPES[path.extname(file).toLowerCase()] || 'application/octet-stream',
                'Cache-Control': 'no-cache',
                'X-Content-Type-Options': 'nosniff',
            };
            if (stat.size > WHOLE_FILE_LIMIT) {
                headers['Content-Length'] = stat.size;
                response.writeHead(200, headers);
                if (request.method === 'HEAD') {
                    response.end();
                    return;
                }
                // No more than the size given above, however the file changes meanwhile.
                const stream = handle.createReadStream({start: 0, end: stat.size - 1, autoClose: false});
                closed = true;     // the stream's end closes it
                const done = () => handle.close().catch(() => {});
                stream.on('error', () => { response.destroy(); done(); });
                stream.on('end', done);
                response.on('close', () => { stream.destroy(); done(); });
                stream.pipe(response);
                return;
            }
            let body = await readWhole(handle, stat.size);
            close();
            if (/\bgzip\b/.test(request.headers['accept-encoding'] || '')) {
                const key = `${stat.dev}:${stat.ino}:${stat.size}:${stat.mtimeMs}`;
                let cached = gzipped.get(file);
                if (!cached || cached.key !== key) {
                    cached = {key, bytes: await gzip(body, {level: 9})};
                    gzipped.set(file, cached);
                }
                body = cached.bytes;
                headers['Content-Encoding'] = 'gzip';
                headers['Vary'] = 'Accept-Encoding';
            }
            headers['Content-Length'] = body.length;
            response.writeHead(200, headers);
            response.end(request.method === 'HEAD' ? undefined : body);
        } finally {
            close();
        }
    }

    const server = http.createServer((request, response) => {
        answer(request, response).catch((error) => {
            const refusal = error instanceof Refusal ? error : new Refusal(500, 'cannot read the file');
            if (!(error instanceof Refusal))
                process.stderr.write(`web-serve.js: ${request.url}: ${error && error.message}\n`);
            if (response.headersSent) {
                response.destroy();
                return;
            }
            response.writeHead(refusal.status, Object.assign({
                'Content-Type': 'text/plain; charset=utf-8',
                'X-Content-Type-Options': 'nosniff',
            }, refusal.headers));
            response.end(request.method === 'HEAD' ? undefined : refusal.message + '\n');
        });
    });
    let left = options.tries;
    server.on('error', (error) => {
        if (error.code === 'EADDRINUSE' && left > 0 && port < 65535) {
            --left;
            ++port;
            server.listen(port, '127.0.0.1');
            return;
        }
        const tried = port === options.port ? `${port}` : `${options.port} to ${port}`;
        process.stderr.write(`web-serve.js: cannot listen on 127.0.0.1:${tried}: ${error.message}\n`);
        process.exit(1);
    });
    server.on('listening', () => {
        const address = server.address();
        listening = address.port;
        process.stdout.write(`serving ${options.root} at http://127.0.0.1:${address.port}${options.base}\n`);
    });
    server.listen(port, '127.0.0.1');
    return server;
}

// At most SIZE bytes of the open file (what it held when it was opened).
async function readWhole(handle, size) {
    const buffer = Buffer.alloc(size);
    let got = 0;
    while (got < size) {
        const {bytesRead} = await handle.read(buffer, got, size - got, got);
        if (bytesRead === 0)
            break;
        got += bytesRead;
    }
    return got === size ? buffer : buffer.subarray(0, got);
}

if (require.main === module)
    serve(parseArgs(process.argv.slice(2)));

module.exports = {serve, parseArgs};
