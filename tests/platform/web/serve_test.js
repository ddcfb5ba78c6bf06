// serve_test.js -- the site server (scripts/web-serve.js) as a hostile or unlucky visitor
// meets it: each case against a server of its own in a child process, on a small site with
// links out of it, a folder beside it whose name begins with the site's, a file no one may
// read, one larger than 2 GB, one that comes and goes and one that turns into a link.
// Run by scripts/web.sh --check: node tests/platform/web/serve_test.js
'use strict';

const assert = require('assert/strict');
const child = require('child_process');
const fs = require('fs');
const http = require('http');
const net = require('net');
const os = require('os');
const path = require('path');
const test = require('node:test');
const {performance} = require('perf_hooks');
const zlib = require('zlib');

const SERVER = path.join(__dirname, '..', '..', '..', 'scripts', 'web-serve.js');
// A ceiling only a hang reaches: no case waits for a time, only for what it needs.
const HANG = 120000;
const asRoot = typeof process.getuid === 'function' && process.getuid() === 0;

// ---------------------------------------------------------------------------------------------
// The site: a temporary folder that a server running as nobody (when the tests run as root, who
// may read any file) can read, with the server's script copied in beside it.

function makeSite() {
    const top = fs.mkdtempSync(path.join(os.tmpdir(), 'skyrake-serve-'));
    const site = path.join(top, 'site');
    const write = (name, text, mode) => {
        fs.mkdirSync(path.dirname(path.join(top, name)), {recursive: true});
        fs.writeFileSync(path.join(top, name), text);
        if (mode !== undefined)
            fs.chmodSync(path.join(top, name), mode);
    };
    write('site/index.html', '<!doctype html><title>site</title>\n');
    write('site/page.js', 'console.log("page");\n');
    write('site/data/SR.LEV', Buffer.from([1, 2, 3, 4]));
    write('site/sub/index.html', 'sub\n');
    write('site/unreadable.txt', 'no one may read this\n', 0o000);
    write('outside/secret.txt', 'outside the site\n');
    // Beside the site, a name that begins with the site's: a path that merely begins with the
    // site's path is not inside it.
    write('site-old/secret.txt', 'outside the site, beside it\n');
    fs.mkdirSync(path.join(site, 'empty'));
    fs.symlinkSync('/etc', path.join(site, 'etcdir'));
    fs.symlinkSync('../outside/secret.txt', path.join(site, 'out.txt'));
    fs.symlinkSync('../outside', path.join(site, 'outdir'));
    fs.symlinkSync('../site-old/secret.txt', path.join(site, 'old.txt'));
    fs.symlinkSync('page.js', path.join(site, 'inlink.js'));
    fs.copyFileSync(SERVER, path.join(top, 'web-serve.js'));
    for (const dir of [top, site, path.join(site, 'data'), path.join(site, 'sub'),
                       path.join(site, 'empty'), path.join(top, 'outside'),
                       path.join(top, 'site-old')])
        fs.chmodSync(dir, 0o755);
    return {top, site, remove: () => fs.rmSync(top, {recursive: true, force: true})};
}

// A server of its own, in a child process: {port, exited (a promise of its status), stop()}.
// One that ends before it listens is a failure, unless the case expects it (mayEnd): then its
// port is {status}.
// SCRIPT is the program it runs, in the site's top folder: the server's, or one of a case's
// that starts it.
async function startServer(site, args, mayEnd = false, script = 'web-serve.js') {
    const options = {stdio: ['ignore', 'pipe', 'pipe']};
    if (asRoot)
        Object.assign(options, {uid: 65534, gid: 65534});
    const server = child.spawn(process.execPath,
                               [path.join(site.top, script), site.site, ...args], options);
    let stdout = '';
    let stderr = '';
    server.stdout.on('data', (d) => { stdout += d; });
    server.stderr.on('data', (d) => { stderr += d; });
    const exited = new Promise((resolve) => {
        server.on('exit', (code, signal) => resolve(signal || code));
        server.on('error', (error) => resolve(error.message));
    });
    const port = await Promise.race([
        new Promise((resolve) => {
            const look = () => {
                const m = /at http:\/\/127\.0\.0\.1:(\d+)\//.exec(stdout);
                if (m)
                    resolve(Number(m[1]));
            };
            server.stdout.on('data', look);
        }),
        exited.then((status) => ({status})),
        new Promise((resolve) => setTimeout(() => resolve({hang: true}), HANG).unref()),
    ]);
    if (typeof port !== 'number' && !mayEnd) {
        server.kill('SIGKILL');
        throw new Error(`the server did not start (${JSON.stringify(port)}): ${stderr}`);
    }
    const result = {
        port, exited, stderr: () => stderr,
        stop: async () => {
            server.kill('SIGTERM');
            await exited;
        },
        // Still running, and still answering.
        alive: async () => {
            assert.equal(server.exitCode, null, `the server ended: ${stderr}`);
            assert.equal(server.signalCode, null, `the server ended: ${stderr}`);
            const r = await get(result.port, '/');
            assert.equal(r.status, 200);
        },
    };
    return result;
}

// One request, its target sent as it stands: {status, headers, body}.
function get(port, target, options = {}) {
    return new Promise((resolve, reject) => {
        const headers = Object.assign({Host: `127.0.0.1:${port}`}, options.headers || {});
        const request = http.request({host: '127.0.0.1', port, path: target,
                                      method: options.method || 'GET', headers,
                                      agent: options.agent || false}, (response) => {
            const chunks = [];
            response.on('data', (c) => chunks.push(c));
            response.on('end', () => resolve({status: response.statusCode, headers: response.headers,
                                               body: Buffer.concat(chunks)}));
            response.on('error', reject);
        });
        request.on('error', reject);
        request.end();
    });
}

// A request written by hand (for one with no Host header at all): the status line's code.
function raw(port, text) {
    return new Promise((resolve, reject) => {
        const socket = net.connect(port, '127.0.0.1', () => socket.write(text));
        let got = '';
        socket.on('data', (d) => { got += d; });
        socket.on('end', () => resolve(Number((/^HTTP\/1\.[01] (\d{3})/.exec(got) || [])[1])));
        socket.on('error', reject);
    });
}

// A case on a site of its own with a server of its own: PREPARE(site) adds to the site and may
// give back what to undo at the end; BODY(server, site) is the case. The server must still be
// running and answering after it; then both go. SCRIPT: as startServer's.
async function onSite(prepare, body, script = 'web-serve.js') {
    const site = makeSite();
    let server = null;
    let undo = null;
    try {
        undo = prepare ? await prepare(site) : null;
        server = await startServer(site, ['--port', '0'], false, script);
        await body(server, site);
        await server.alive();
    } finally {
        if (undo)
            await undo();
        if (server)
            await server.stop();
        site.remove();
    }
}

// ---------------------------------------------------------------------------------------------

test('every request gets an answer, only files inside the site are served, and the server stays up', async () => {
    await onSite(null, async (server) => {
        const cases = [
            // [target, status, the body it must be (when served)]
            ['/', 200, '<!doctype html><title>site</title>\n'],
            ['/page.js', 200, 'console.log("page");\n'],
            ['/sub/', 200, 'sub\n'],
            ['/inlink.js', 200, 'console.log("page");\n'],       // a link inside the site
            ['/page.js?v=2#x', 200, 'console.log("page");\n'],
            // A doubled slash, as typed into an address bar.
            ['//', 200, '<!doctype html><title>site</title>\n'],
            ['//data//SR.LEV', 200, '\x01\x02\x03\x04'],
            // Out of the site through links.
            ['/etcdir/passwd', 404],
            ['/out.txt', 404],
            ['/outdir/secret.txt', 404],
            ['/old.txt', 404],                                   // into the folder beside it
            // Out of the site by every encoding of a step up.
            ['/../outside/secret.txt', 404],
            ['/data/../../outside/secret.txt', 404],
            ['/%2e%2e/outside/secret.txt', 404],
            ['/%2E%2E%2Foutside%2Fsecret.txt', 404],
            ['/..%2f..%2foutside%2fsecret.txt', 404],
            ['/%252e%252e/outside/secret.txt', 404],
            ['/..%5coutside%5csecret.txt', 404],
            ['/data/%2e%2e/%2e%2e/outside/secret.txt', 404],
            // Into the folder beside the site whose name begins with the site's.
            ['/../site-old/secret.txt', 404],
            ['/%2e%2e/site-old/secret.txt', 404],
            ['/%2e%2e%2fsite-old%2fsecret.txt', 404],
            ['/%c0%ae%c0%ae/outside/secret.txt', 400],          // an overlong UTF-8 dot
            ['/%', 400],
            ['/%zz', 400],
            ['/page.js%00.html', 404],
            // No listings.
            ['/empty/', 404],
            ['/data/', 404],
            ['/missing.js', 404],
            // A file the server may not read.
            ['/unreadable.txt', 403],
            // Not the origin form.
            ['http://127.0.0.1/', 400],
        ];
        for (const [target, status, body] of cases) {
            const r = await get(server.port, target);
            assert.equal(r.status, status, `${target}: ${r.status}, not ${status}`);
            assert.equal(r.headers['x-content-type-options'], 'nosniff', `${target}: no nosniff`);
            if (body !== undefined)
                assert.equal(r.body.toString('latin1'), body, target);
            else
                assert.ok(!r.body.includes('outside the site'), `${target} gave the file outside`);
        }
        for (const method of ['POST', 'PUT', 'DELETE', 'OPTIONS']) {
            const r = await get(server.port, '/', {method});
            assert.equal(r.status, 405, method);
            assert.equal(r.headers.allow, 'GET, HEAD');
            assert.equal(r.headers['x-content-type-options'], 'nosniff');
        }
        const head = await get(server.port, '/page.js', {method: 'HEAD'});
        assert.equal(head.status, 200);
        assert.equal(head.headers['content-length'], '21');
        assert.equal(head.headers['content-type'], 'text/javascript; charset=utf-8');
    });
});

test('each kind of the site\'s files goes out with its type: the page, its worker, its manifest, the game\'s code', async () => {
    const kinds = [
        ['index.html', 'text/html; charset=utf-8'],
        ['sw.js', 'text/javascript; charset=utf-8'],
        ['manifest.webmanifest', 'application/manifest+json'],
        ['page.css', 'text/css; charset=utf-8'],
        ['skyrake.wasm', 'application/wasm'],
        ['icons/skyrake-192.png', 'image/png'],
        ['data/SR.PCX', 'application/octet-stream'],
    ];
    await onSite((site) => {
        for (const [name] of kinds) {
            fs.mkdirSync(path.dirname(path.join(site.site, name)), {recursive: true});
            fs.writeFileSync(path.join(site.site, name), `the bytes of ${name}\n`);
        }
    }, async (server) => {
        for (const [name, type] of kinds) {
            const r = await get(server.port, '/' + name);
            assert.equal(r.status, 200, name);
            assert.equal(r.headers['content-type'], type, name);
            assert.equal(r.body.toString(), `the bytes of ${name}\n`, name);
        }
    });
});

test('only 127.0.0.1 and localhost, on the server\'s own port, are answered', async () => {
    await onSite(null, async (server) => {
        const p = server.port;
        const cases = [
            [`127.0.0.1:${p}`, 200], [`localhost:${p}`, 200], [`LocalHost:${p}`, 200],
            [`evil.example:${p}`, 403], ['evil.example', 403], [`127.0.0.1.evil.example:${p}`, 403],
            [`localhost:${p + 1}`, 403], ['localhost', 403], [`127.0.0.2:${p}`, 403],
            [`localhost:${p}@evil.example`, 403],
        ];
        for (const [host, status] of cases) {
            const r = await get(p, '/', {headers: {Host: host}});
            assert.equal(r.status, status, `Host: ${host}`);
            if (status !== 200)
                assert.ok(!r.body.includes('<title>site'), `Host: ${host} gave the page`);
        }
        // HTTP/1.0 needs no Host header; without one, nothing is served.
        assert.equal(await raw(p, 'GET / HTTP/1.0\r\n\r\n'), 403);
    });
});

test('a file over 2 GB is sent as it is, and the server stays up', async () => {
    const size = 2.5 * 1024 * 1024 * 1024;
    await onSite((site) => {
        const big = path.join(site.site, 'big.bin');
        fs.writeFileSync(big, '');
        fs.truncateSync(big, size);        // sparse: it takes no room on the disk
        fs.chmodSync(big, 0o644);
    }, async (server) => {
        const head = await get(server.port, '/big.bin', {method: 'HEAD',
                                                         headers: {'Accept-Encoding': 'gzip'}});
        assert.equal(head.status, 200);
        assert.equal(head.headers['content-length'], String(size));
        assert.equal(head.headers['content-encoding'], undefined);
        // The first megabyte arrives as zeros; then the visitor goes away.
        const first = await new Promise((resolve, reject) => {
            const request = http.get({host: '127.0.0.1', port: server.port, path: '/big.bin',
                                      agent: false}, (response) => {
                const chunks = [];
                let got = 0;
                response.on('data', (c) => {
                    chunks.push(c);
                    got += c.length;
                    if (got >= 1 << 20) {
                        request.destroy();
                        resolve({status: response.statusCode, bytes: Buffer.concat(chunks)});
                    }
                });
                response.on('error', () => {});
            });
            request.on('error', (e) => { if (!request.destroyed) reject(e); });
        });
        assert.equal(first.status, 200);
        assert.ok(first.bytes.every((b) => b === 0));
    });
});

test('a file removed and put back while it is asked for is served whole or not found', async () => {
    const text = 'here one moment\n'.repeat(64);
    await onSite((site) => {
        const name = path.join(site.site, 'flicker.txt');
        fs.writeFileSync(name, text);
        fs.chmodSync(name, 0o644);
        // Another process moves the file out of the site and back as fast as it can, so that
        // it goes between the moment the server finds the file and the moment it reads it.
        const mover = child.spawn(process.execPath, ['-e', `
            const fs = require('fs');
            const [a, b] = process.argv.slice(1);
            for (;;) { fs.renameSync(a, b); fs.renameSync(b, a); }`,
            name, path.join(site.top, 'flicker.away')], {stdio: 'ignore'});
        return () => mover.kill('SIGKILL');
    }, async (server) => {
        const agent = new http.Agent({keepAlive: true, maxSockets: 8});
        const seen = {200: 0, 404: 0};
        for (let round = 0; round < 100; ++round) {
            const answers = await Promise.all(Array.from({length: 30},
                () => get(server.port, '/flicker.txt', {agent})));
            for (const r of answers) {
                assert.ok(r.status === 200 || r.status === 404, `status ${r.status}`);
                if (r.status === 200)
                    assert.equal(r.body.toString(), text);
                ++seen[r.status];
            }
        }
        agent.destroy();
        assert.equal(seen[200] + seen[404], 3000);
    });
});

test('a file that becomes a link out of the site once its real path is checked is not served', async () => {
    // The server started with its hook between the check of the real path and the open: there
    // the file asked for becomes a link to a file outside the site, as another process could
    // make it at that moment. The open follows no link in the last place of the path.
    const starter = `
        const fs = require('fs');
        const path = require('path');
        const {serve, parseArgs} = require('./web-serve.js');
        const options = parseArgs(process.argv.slice(2));
        options.betweenCheckAndOpen = (real) => {
            if (path.basename(real) !== 'turns.txt')
                return;
            fs.unlinkSync(real);
            fs.symlinkSync('../../outside/secret.txt', real);
        };
        serve(options);
    `;
    await onSite((site) => {
        fs.writeFileSync(path.join(site.top, 'turning-serve.js'), starter);
        fs.chmodSync(path.join(site.top, 'turning-serve.js'), 0o644);
        // A folder of its own that the server (nobody, when the tests run as root) may change.
        const dir = path.join(site.site, 'turning');
        fs.mkdirSync(dir);
        fs.chmodSync(dir, 0o777);
        fs.writeFileSync(path.join(dir, 'turns.txt'), 'inside the site\n');
        fs.chmodSync(path.join(dir, 'turns.txt'), 0o666);
    }, async (server, site) => {
        const r = await get(server.port, '/turning/turns.txt');
        assert.ok(fs.lstatSync(path.join(site.site, 'turning', 'turns.txt')).isSymbolicLink(),
                  'the hook put no link in the file\'s place');
        assert.equal(r.status, 404, `${r.status}: ${r.body}`);
        assert.ok(!r.body.includes('outside the site'), 'the file outside was served');
    }, 'turning-serve.js');
});

test('gzip leaves the server free to answer others meanwhile', async () => {
    // 24 MB of text that compresses slowly at the server's level 9: a long job for gzip.
    let seed = 7;
    const words = Array.from({length: 4096}, () => {
        seed = (seed * 1103515245 + 12345) & 0x7fffffff;
        return seed.toString(36);
    });
    const lines = [];
    for (let i = 0, n = 0; n < 24 * 1024 * 1024; ++i) {
        seed = (seed * 1103515245 + 12345) & 0x7fffffff;
        const line = `${words[seed % 4096]} ${words[(seed >> 12) % 4096]} ${i}\n`;
        lines.push(line);
        n += line.length;
    }
    const bigText = lines.join('');
    await onSite((site) => {
        fs.writeFileSync(path.join(site.site, 'large.js'), bigText);
        fs.chmodSync(path.join(site.site, 'large.js'), 0o644);
    }, async (server) => {
        // While the large file is read and compressed, small requests go one after another
        // on one connection. A server that does either on its event loop answers none of them
        // meanwhile: the longest wait between two answers is then nearly all the large
        // file's time. Both are measured on this machine, in this run.
        let headers = null;
        const large = new Promise((resolve, reject) => {
            const request = http.get({host: '127.0.0.1', port: server.port, path: '/large.js', agent: false,
                                      headers: {'Accept-Encoding': 'gzip'}}, (response) => {
                headers = performance.now();
                const chunks = [];
                response.on('data', (c) => chunks.push(c));
                response.on('end', () => resolve({status: response.statusCode, headers: response.headers,
                                                   body: Buffer.concat(chunks)}));
            });
            request.on('error', reject);
        });
        const start = performance.now();
        const answered = [start];
        const agent = new http.Agent({keepAlive: true, maxSockets: 1});
        while (headers === null) {
            const small = await get(server.port, '/page.js', {agent, headers: {'Accept-Encoding': 'gzip'}});
            assert.equal(small.status, 200);
            assert.equal(zlib.gunzipSync(small.body).toString(), 'console.log("page");\n');
            answered.push(performance.now());
        }
        agent.destroy();
        const big = await large;
        assert.equal(big.status, 200);
        assert.equal(big.headers['content-encoding'], 'gzip');
        assert.ok(zlib.gunzipSync(big.body).equals(Buffer.from(bigText)));
        answered.push(headers);
        let longest = 0;
        for (let i = 1; i < answered.length; ++i)
            longest = Math.max(longest, answered[i] - answered[i - 1]);
        const whole = headers - start;
        assert.ok(longest < whole / 2,
                  `no answer for ${longest.toFixed(0)} ms of the large file's ${whole.toFixed(0)} ms ` +
                  `(${answered.length - 2} small answers meanwhile)`);
    });
});

test('a port past 65535 is the server\'s own message, not a crash', async () => {
    const site = makeSite();
    // The last port taken (by us, or by someone else already): the next one tried is past it.
    const holder = net.createServer();
    await new Promise((resolve) => {
        holder.once('error', resolve);
        holder.listen(65535, '127.0.0.1', resolve);
    });
    try {
        const server = await startServer(site, ['--port', '65535', '--try-ports', '5'], true);
        assert.deepEqual(server.port, {status: 1}, 'the server should have ended with status 1');
        assert.match(server.stderr(), /^web-serve\.js: cannot listen on 127\.0\.0\.1:65535/m);
        assert.doesNotMatch(server.stderr(), /RangeError|\n\s+at /);
    } finally {
        holder.close();
        site.remove();
    }
    for (const bad of [['--port', '65536'], ['--try-ports', '-1'], ['--port', 'x']]) {
        const run = child.spawnSync(process.execPath, [SERVER, os.tmpdir(), ...bad], {timeout: HANG});
        assert.equal(run.status, 2, bad.join(' '));
        assert.match(run.stderr.toString(), /^web-serve\.js: .*whole number/);
    }
});

test('20,000 requests, then 5,000 clients that never finish theirs, and the server still answers', async () => {
    const sockets = [];
    await onSite(() => () => {
        for (const s of sockets)
            s.destroy();
    }, async (server) => {
        const agent = new http.Agent({keepAlive: true, maxSockets: 32});
        for (let round = 0; round < 200; ++round) {
            const answers = await Promise.all(Array.from({length: 100},
                (_, i) => get(server.port, i % 2 ? '/page.js' : '/data/SR.LEV', {agent})));
            for (const r of answers)
                assert.equal(r.status, 200);
        }
        agent.destroy();
        // Each slow client sends half a request and waits.
        for (let i = 0; i < 5000; ++i) {
            const socket = net.connect(server.port, '127.0.0.1');
            socket.on('error', () => {});
            socket.write(`GET /page.js HTTP/1.1\r\nHost: 127.0.0.1:${server.port}\r\n`);
            sockets.push(socket);
        }
        await Promise.all(sockets.map((s) => new Promise((resolve) => {
            if (s.readyState === 'open')
                resolve();
            else
                s.once('connect', resolve).once('error', resolve);
        })));
    });
});
