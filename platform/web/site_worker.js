// site_worker.js -- writes the site's service worker: the template (page/sw.js) with the list
// of the files a visit needs, each with its SHA-256, and the version they make together
//
//   node site_worker.js SITE_DIR TEMPLATE OUT
//
// The list is every file under SITE_DIR but the worker itself and the icons (which only a
// browser that installs the page asks for, itself), in the order of their paths. The version
// changes with any byte of any of them, and with it the worker's own bytes: that is how a
// browser learns of a new version.
'use strict';

const crypto = require('crypto');
const fs = require('fs');
const path = require('path');

const MARK = '/* the site\'s list */ null';

function filesUnder(root, dir = '') {
    const found = [];
    for (const entry of fs.readdirSync(path.join(root, dir), {withFileTypes: true})) {
        const rel = dir ? `${dir}/${entry.name}` : entry.name;
        if (entry.isDirectory())
            found.push(...filesUnder(root, rel));
        else if (entry.isFile())
            found.push(rel);
    }
    return found;
}

function siteList(root, out) {
    const files = filesUnder(root)
        .filter((f) => f !== path.basename(out) && !f.startsWith('icons/'))
        .sort()
        .map((f) => ({path: f, sha256: crypto.createHash('sha256').update(fs.readFileSync(path.join(root, f))).digest('hex')}));
    const version = crypto.createHash('sha256')
        .update(files.map((f) => `${f.sha256}  ${f.path}\n`).join('')).digest('hex').slice(0, 16);
    return {version, files};
}

function main(argv) {
    if (argv.length !== 3) {
        process.stderr.write('usage: node site_worker.js SITE_DIR TEMPLATE OUT\n');
        return 2;
    }
    const [root, template, out] = argv;
    const text = fs.readFileSync(template, 'utf8');
    if (text.split(MARK).length !== 2) {
        process.stderr.write(`site_worker.js: ${template} must hold "${MARK}" once\n`);
        return 1;
    }
    fs.writeFileSync(out, text.replace(MARK, JSON.stringify(siteList(root, out))));
    return 0;
}

if (require.main === module)
    process.exitCode = main(process.argv.slice(2));

module.exports = {siteList};
