// site-size.js -- what a first visit to the site sends: every file of the site folder as the
// server sends it to a browser that takes gzip (scripts/web-serve.js: level 9), summed
//
//   node site-size.js SITE_DIR [--limit KB]
//
// The icons (icons/) are left out of the sum and shown apart: only a browser that installs the
// page asks for them, and the page's worker does not keep them.
// Prints one line a file (its bytes, its bytes gzipped, its path) and the totals; with --limit,
// exits with status 1 when the gzipped total is over KB kilobytes (1024 bytes), and 2 on a bad
// command line or a site folder with no index.html.
'use strict';

const fs = require('fs');
const path = require('path');
const zlib = require('zlib');

function filesUnder(dir) {
    const found = [];
    for (const entry of fs.readdirSync(dir, {withFileTypes: true})) {
        const full = path.join(dir, entry.name);
        if (entry.isDirectory())
            found.push(...filesUnder(full));
        else if (entry.isFile())
            found.push(full);
    }
    return found.sort();
}

// [{file, bytes, sent}] for every regular file under SITE, sent being its gzipped bytes.
function measure(site) {
    return filesUnder(site).map((file) => {
        const body = fs.readFileSync(file);
        return {file: path.relative(site, file), bytes: body.length,
                sent: zlib.gzipSync(body, {level: 9}).length};
    });
}

function main(argv) {
    let site = null;
    let limit = null;
    for (let i = 0; i < argv.length; ++i) {
        if (argv[i] === '--limit' && i + 1 < argv.length) {
            limit = Number(argv[++i]);
            if (!(limit > 0)) {
                process.stderr.write('site-size.js: --limit needs a number of kilobytes\n');
                return 2;
            }
        } else if (site === null && !argv[i].startsWith('--')) {
            site = argv[i];
        } else {
            process.stderr.write('usage: node site-size.js SITE_DIR [--limit KB]\n');
            return 2;
        }
    }
    if (site === null || !fs.existsSync(path.join(site, 'index.html'))) {
        process.stderr.write(`site-size.js: ${site === null ? 'no site folder' : site + ' has no index.html'}\n`);
        return 2;
    }
    const all = measure(site);
    const files = all.filter((f) => !f.file.startsWith('icons' + path.sep));
    const icons = all.filter((f) => f.file.startsWith('icons' + path.sep));
    let bytes = 0;
    let sent = 0;
    for (const f of icons)
        process.stdout.write(`${String(f.bytes).padStart(9)} ${String(f.sent).padStart(9)}  ${f.file} (not in the sum)\n`);
    for (const f of files) {
        bytes += f.bytes;
        sent += f.sent;
        process.stdout.write(`${String(f.bytes).padStart(9)} ${String(f.sent).padStart(9)}  ${f.file}\n`);
    }
    const kb = sent / 1024;
    process.stdout.write(`${String(bytes).padStart(9)} ${String(sent).padStart(9)}  the site ` +
                         `(${files.length} files): ${kb.toFixed(1)} KB gzipped\n`);
    if (limit !== null && kb > limit) {
        process.stderr.write(`site-size.js: the site sends ${kb.toFixed(1)} KB gzipped, over its ${limit} KB\n`);
        return 1;
    }
    return 0;
}

if (require.main === module)
    process.exitCode = main(process.argv.slice(2));

module.exports = {measure};
