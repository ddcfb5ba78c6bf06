// page_support.js -- what the page checks and the web benchmarks share: the browser, the site
// on a server of our own, the page watched from inside, traces, pictures and programs
'use strict';

const child = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');

const {serve} = require('../../../scripts/web-serve.js');

// ---------------------------------------------------------------------------------------------
// Command line: --name VALUE pairs

function parseOptions(argv, names) {
    const options = {};
    for (let i = 0; i < argv.length; ++i) {
        const name = argv[i].replace(/^--/, '');
        if (!argv[i].startsWith('--') || !names.includes(name) || i + 1 >= argv.length)
            throw new Error(`bad option ${argv[i]} (options: ${names.map((n) => '--' + n).join(' ')})`);
        options[name] = argv[++i];
    }
    for (const name of names)
        if (options[name] === undefined)
            throw new Error(`--${name} is missing`);
    return options;
}

// ---------------------------------------------------------------------------------------------
// The browser: Chromium from the PATH (or CHROMIUM), headless, a fresh profile, no network

function findChromium() {
    const named = process.env.CHROMIUM;
    if (named)
        return named;
    for (const dir of (process.env.PATH || '').split(':')) {
        for (const name of ['chromium', 'chromium-browser']) {
            const candidate = path.join(dir || '.', name);
            try {
                fs.accessSync(candidate, fs.constants.X_OK);
                return candidate;
            } catch (e) { /* not here */ }
        }
    }
    throw new Error('no chromium on the PATH (install the Debian package chromium, or set CHROMIUM)');
}

async function launchBrowser() {
    const puppeteer = require('puppeteer-core');
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'skyrake-chromium-'));
    const args = ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                  '--disable-background-networking', '--disable-component-update',
                  '--disable-sync',
                  // Timers of a page in the background are not slowed: the checks keep time.
                  '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
                  '--disable-backgrounding-occluded-windows'];
    // Chromium's sandbox refuses to start as root; a user's never needs this.
    if (typeof process.getuid === 'function' && process.getuid() === 0)
        args.push('--no-sandbox');
    // puppeteer passes the profile as --user-data-dir; the flags above say headless.
    const browser = await puppeteer.launch({executablePath: findChromium(), headless: false,
                                            args, userDataDir: profile});
    browser.on('disconnected', () => {
        try {
            fs.rmSync(profile, {recursive: true, force: true, maxRetries: 5});
        } catch (e) { /* the browser still writes there as it goes; the system cleans it */ }
    });
    return browser;
}

// ---------------------------------------------------------------------------------------------
// The site, served from a path of its own

async function serveSite(root, base) {
    const server = serve({root, port: 0, tries: 0, base});
    await new Promise((resolve, reject) => {
        server.once('listening', resolve);
        server.once('error', reject);
    });
    return {server, url: `http://127.0.0.1:${server.address().port}${base}`,
            close: () => new Promise((resolve) => server.close(resolve))};
}

// ---------------------------------------------------------------------------------------------
// The page watched from inside: before the page's own script, Module.onpresent keeps each
// present's number, time and the CRC-32 of its palette indices (the trace's "view"), and the
// palette indices and the pixels put into the canvas of the presents asked for.

function watchPresents(page, keep) {
    return page.evaluateOnNewDocument((keepList) => {
        const table = new Int32Array(256);
        for (let n = 0; n < 256; ++n) {
            let c = n;
            for (let k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
            table[n] = c;
        }
        const watch = {presents: 0, crcs: [], times: [], kept: {}, keep: new Set(keepList)};
        window.skyrakeWatch = watch;
        window.Module = {
            onpresent(number, indices, stride, width, height, rgba) {
                watch.presents = number;
                watch.times[number] = performance.now();
                let crc = -1;
                for (let y = 0; y < height; ++y) {
                    const row = y * stride;
                    for (let x = 0; x < width; ++x)
                        crc = table[(crc ^ indices[row + x]) & 0xFF] ^ (crc >>> 8);
                }
                watch.crcs[number] = (crc ^ -1) >>> 0;
                if (watch.keep.has(number)) {
                    const copy = new Array(width * height);
                    for (let y = 0; y < height; ++y)
                        for (let x = 0; x < width; ++x)
                            copy[y * width + x] = indices[y * stride + x];
                    watch.kept[number] = {width, height, indices: copy, rgba: Array.from(rgba)};
                }
            },
        };
    }, keep || []);
}

async function waitFor(page, test, what, seconds) {
    try {
        await page.waitForFunction(test, {timeout: seconds * 1000, polling: 50});
    } catch (e) {
        throw new Error(`waited ${seconds} s for ${what}`);
    }
}

// ---------------------------------------------------------------------------------------------
// Programs, traces and pictures

// Runs a program to its end: its status, standard output and error.
function runProgram(program, args, options = {}) {
    const result = child.spawnSync(program, args, Object.assign({encoding: 'utf8'}, options));
    if (result.error)
        throw new Error(`cannot run ${program}: ${result.error.message}`);
    return {status: result.status, out: result.stdout, err: result.stderr};
}

function readTrace(file) {
    const lines = fs.readFileSync(file, 'utf8').split('\n').filter((l) => l !== '');
    return {header: JSON.parse(lines[0]), ticks: lines.slice(1).map((l) => JSON.parse(l)),
            text: lines.join('\n') + '\n'};
}

// An 8-bit palette PNG as skyrake-run --snap writes it: its size, indices and palette.
function readIndexedPng(file) {
    const data = fs.readFileSync(file);
    let width = 0, height = 0, palette = null;
    const idat = [];
    for (let at = 8; at < data.length;) {
        const length = data.readUInt32BE(at);
        const type = data.toString('latin1', at + 4, at + 8);
        const body = data.subarray(at + 8, at + 8 + length);
        if (type === 'IHDR') {
            width = body.readUInt32BE(0);
            height = body.readUInt32BE(4);
            if (body[8] !== 8 || body[9] !== 3 || body[12] !== 0)
                throw new Error(`${file}: not an 8-bit palette PNG without interlace`);
        } else if (type === 'PLTE') {
            palette = Buffer.from(body);
        } else if (type === 'IDAT') {
            idat.push(body);
        }
        at += 12 + length;
    }
    const raw = zlib.inflateSync(Buffer.concat(idat));
    const indices = Buffer.alloc(width * height);
    for (let y = 0; y < height; ++y) {
        const filter = raw[y * (width + 1)];
        for (let x = 0; x < width; ++x) {
            const v = raw[y * (width + 1) + 1 + x];
            const a = x > 0 ? indices[y * width + x - 1] : 0;
            const b = y > 0 ? indices[(y - 1) * width + x] : 0;
            const c = x > 0 && y > 0 ? indices[(y - 1) * width + x - 1] : 0;
            let p;
            switch (filter) {
            case 0: p = 0; break;
            case 1: p = a; break;
            case 2: p = b; break;
            case 3: p = (a + b) >> 1; break;
            case 4: {
                const e = a + b - c, pa = Math.abs(e - a), pb = Math.abs(e - b), pc = Math.abs(e - c);
                p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
                break;
            }
            default: throw new Error(`${file}: bad filter ${filter}`);
            }
            indices[y * width + x] = (v + p) & 0xFF;
        }
    }
    return {width, height, indices, palette};
}

// A recording's header and key lines: seed, pace, the ticks each set of keys began, the end.
function readRecording(text) {
    const header = /# seed (\d+) frame_rate (\d+) pose_divisor (\d+)/.exec(text);
    const end = /# end (\d+)/.exec(text);
    const keys = [];
    for (const line of text.split('\n')) {
        const m = /^(\d+) (.*)$/.exec(line);
        if (m)
            keys.push({tick: Number(m[1]), names: m[2].split(' ')});
    }
    return {seed: header ? Number(header[1]) : null, frameRate: header ? Number(header[2]) : null,
            end: end ? Number(end[1]) : null, keys};
}

module.exports = {parseOptions, launchBrowser, serveSite, watchPresents, waitFor, runProgram,
                  readTrace, readIndexedPng, readRecording};
