// page_test.js -- the page in headless Chromium, served from a static server of our own
//
//   node page_test.js --site build-web/site --native build --node-run build-web/skyrake-run.js
//                     --shots build-web/page-shots
//
// Each check plays the real site in a real browser with real input events (CDP key and touch
// events), and judges it against the headless runner: the page's recording, downloaded as a
// player downloads it, is replayed by the native skyrake-run, and the page's frames (watched
// from inside, by their palette indices) must be the replay's, present for present. Prints
// one line per check; the status is 1 when any check fails. Screenshots go to --shots.
'use strict';

const child = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const support = require('./page_support.js');

const INTRO_LAST_PRESENT = 214;          // present 214 + T shows tick T

let options, browser, site, work;
const results = [];

function fail(message) {
    throw new Error(message);
}

function sleep(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
}

// ---------------------------------------------------------------------------------------------
// One game in the page

// Opens the site in a new page: the presents watched (keep: presents whose pictures are kept),
// every console message, failed request and page error noted, downloads into a folder.
async function openGame(viewport, opts = {}) {
    const page = await browser.newPage();
    await page.setViewport(viewport);
    const game = {page, problems: [], downloads: fs.mkdtempSync(path.join(work, 'downloads-'))};
    page.skyrakeProblems = game.problems;
    page.on('console', (m) => {
        if (m.type() === 'error' || m.type() === 'warn' || m.type() === 'warning')
            game.problems.push(`console ${m.type()}: ${m.text()}`);
    });
    page.on('pageerror', (e) => game.problems.push(`page error: ${e.message}`));
    page.on('requestfailed', (r) => game.problems.push(`request failed: ${r.url()}`));
    page.on('response', (r) => {
        if (r.status() >= 400)
            game.problems.push(`HTTP ${r.status()}: ${r.url()}`);
    });
    const cdp = await page.createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: game.downloads});
    await support.watchPresents(page, opts.keep);
    if (opts.beforeLoad)
        await opts.beforeLoad(page);
    await page.goto(opts.url || site.url, {waitUntil: 'load'});
    return game;
}

async function presents(page) {
    return page.evaluate(() => window.skyrakeWatch.presents);
}

async function waitForPresent(page, n, seconds = 180) {
    try {
        await support.waitFor(page, `window.skyrakeWatch.presents >= ${n}`, `present ${n}`, seconds);
    } catch (e) {
        const now = await page.evaluate(() => window.skyrakeWatch ? window.skyrakeWatch.presents : 'no watch');
        fail(`${e.message} (presents so far: ${now}; ${page.skyrakeProblems.join('; ') || 'nothing in the console'})`);
    }
}

// Ends the game with the page's own button and takes the recording it downloads.
async function endAndDownload(game) {
    await game.page.click('#save');
    const deadline = Date.now() + 180000;
    for (;;) {
        const files = fs.readdirSync(game.downloads).filter((f) => /^skyrake-\d{8}-\d{6}\.rec$/.test(f));
        if (files.length === 1) {
            const file = path.join(game.downloads, files[0]);
            const text = fs.readFileSync(file, 'utf8');
            if (/# end \d+/.test(text))
                return {file, text};
        }
        if (Date.now() > deadline)
            fail(`no recording was downloaded (folder: ${fs.readdirSync(game.downloads).join(', ') || 'empty'})`);
        await sleep(100);
    }
}

async function shot(page, name) {
    fs.mkdirSync(options.shots, {recursive: true});
    await page.screenshot({path: path.join(options.shots, name)});
}

// The native runner replays a recording: its trace, and the presents asked for as pictures.
function replayNative(recording, snaps = []) {
    const trace = path.join(work, `native-${path.basename(recording)}.jsonl`);
    const args = ['--data', path.join(options.native, 'data'), '--replay', recording, '--trace', trace];
    const pictures = {};
    for (const n of snaps) {
        pictures[n] = path.join(work, `native-${path.basename(recording)}-${n}.png`);
        args.push('--snap', String(n), pictures[n]);
    }
    const run = support.runProgram(path.join(options.native, 'skyrake-run'), args);
    if (run.status !== 0)
        fail(`skyrake-run --replay ended with ${run.status}: ${run.err.trim()}`);
    const snapped = {};
    for (const n of snaps)
        snapped[n] = support.readIndexedPng(pictures[n]);
    return {trace: support.readTrace(trace), traceFile: trace, pictures: snapped, err: run.err};
}

// The page's frames against the replay's trace: the view of every tick, present 214 + T.
async function expectSameViews(page, trace) {
    const crcs = await page.evaluate(() => window.skyrakeWatch.crcs);
    if (trace.ticks.length === 0)
        fail('the replay played no tick');
    for (const tick of trace.ticks) {
        const shown = crcs[INTRO_LAST_PRESENT + tick.t];
        if (shown !== tick.view)
            fail(`tick ${tick.t}: the page showed view ${shown}, the replay on Linux ${tick.view}`);
    }
    return trace.ticks.length;
}

function expectSamePicture(kept, picture, what) {
    if (!kept)
        fail(`${what}: the page kept no picture`);
    if (kept.width !== picture.width || kept.height !== picture.height)
        fail(`${what}: ${kept.width} x ${kept.height} in the page, ${picture.width} x ${picture.height} from the runner`);
    let indices = 0, colours = 0;
    for (let i = 0; i < picture.indices.length; ++i) {
        const v = picture.indices[i];
        if (kept.indices[i] !== v)
            ++indices;
        const p = picture.palette;
        if (kept.rgba[i * 4] !== p[v * 3] || kept.rgba[i * 4 + 1] !== p[v * 3 + 1] ||
            kept.rgba[i * 4 + 2] !== p[v * 3 + 2] || kept.rgba[i * 4 + 3] !== 255)
            ++colours;
    }
    if (indices > 0 || colours > 0)
        fail(`${what}: ${indices} pixels differ in index and ${colours} in colour from the runner's`);
}

function actorsOf(tick, behaviour) {
    return tick.actors.filter((a) => a[0] === behaviour).length;
}

// ---------------------------------------------------------------------------------------------
// The checks

const checks = [];
// CHECKS=regex runs only the checks whose names it finds (for working on one).
function checkAll(name, run) {
    if (!process.env.CHECKS || new RegExp(process.env.CHECKS).test(name))
        checks.push({name, run});
}

checkAll('the page loads with no console error, asks for the focus, and shows the opening picture ' +
      'and then the level as the headless runner draws them for its seed', async () => {
    const keep = [1, INTRO_LAST_PRESENT + 1, INTRO_LAST_PRESENT + 60];
    const game = await openGame({width: 1000, height: 600}, {keep});
    const {page} = game;
    await waitForPresent(page, 1);
    await shot(page, 'opening.png');
    if (await page.$eval('#prompt', (e) => e.hidden))
        fail('no focus prompt before the first key');
    // The prompt hides nothing of the opening picture and the intro.
    const overlap = await page.evaluate(() => {
        const a = document.getElementById('prompt').getBoundingClientRect();
        const b = document.getElementById('view').getBoundingClientRect();
        return Math.max(0, Math.min(a.right, b.right) - Math.max(a.left, b.left)) *
               Math.max(0, Math.min(a.bottom, b.bottom) - Math.max(a.top, b.top));
    });
    if (overlap > 0)
        fail(`the focus prompt covers ${overlap} square pixels of the view`);
    await waitForPresent(page, INTRO_LAST_PRESENT + 90);
    await shot(page, 'level.png');
    const recording = await endAndDownload(game);
    if (game.problems.length > 0)
        fail(game.problems.join('\n'));
    const rec = support.readRecording(recording.text);
    const replay = replayNative(recording.file, keep);
    for (const n of keep)
        expectSamePicture((await page.evaluate(() => window.skyrakeWatch.kept))[n],
                          replay.pictures[n], `present ${n}`);
    const ticks = await expectSameViews(page, replay.trace);
    await page.close();
    return `seed ${rec.seed}, frame rate ${rec.frameRate}; presents ${keep.join(', ')} and the ` +
           `views of all ${ticks} ticks as the replay's`;
});

checkAll('real key events move the ship and fire, and the recording the page gives replays on ' +
      'Linux (and under node) to the same course', async () => {
    const game = await openGame({width: 1000, height: 600});
    const {page} = game;
    await waitForPresent(page, INTRO_LAST_PRESENT + 20);
    await page.click('#prompt');
    if (!(await page.$eval('#prompt', (e) => e.hidden)))
        fail('the focus prompt stays after a click');
    await page.keyboard.down('ArrowUp');
    await sleep(700);
    await page.keyboard.up('ArrowUp');
    await page.keyboard.down('ControlLeft');
    await sleep(700);
    await page.keyboard.up('ControlLeft');
    // The desktop's other keys: S dives, Space fires.
    await page.keyboard.down('KeyS');
    await page.keyboard.down('Space');
    await sleep(500);
    await page.keyboard.up('Space');
    await page.keyboard.up('KeyS');
    await sleep(300);
    await shot(page, 'keys.png');
    const recording = await endAndDownload(game);
    const rec = support.readRecording(recording.text);
    const line = (name) => rec.keys.find((k) => k.names.includes(name));
    if (!line('up') || !line('ctrl') || !line('down'))
        fail(`the recording holds no up, ctrl and down key lines:\n${recording.text}`);
    const replay = replayNative(recording.file);
    const ticks = replay.trace.ticks;
    // The ship climbs while up is held, and shots fly once Ctrl is held.
    const upFrom = line('up').tick, upTo = rec.keys.find((k) => k.tick > upFrom).tick;
    const y = (t) => ticks[t - 1].player[1];
    if (!(y(upTo) < y(upFrom)))
        fail(`up held from tick ${upFrom} to ${upTo}: the ship went from y ${y(upFrom)} to ${y(upTo)}`);
    const both = rec.keys.find((k) => k.names.includes('down') && k.names.includes('ctrl'));
    if (!both)
        fail(`S and Space held together are not down and ctrl in the recording:\n${recording.text}`);
    const fireFrom = line('ctrl').tick;
    const shots = ticks.slice(fireFrom - 1, fireFrom + 20).reduce((n, t) => Math.max(n, actorsOf(t, 'shot_action')), 0);
    if (shots === 0)
        fail(`Ctrl held from tick ${fireFrom}: no shot of the ship's flew`);
    const same = await expectSameViews(page, replay.trace);
    // The headless runner under node replays it to the very same trace, byte for byte.
    const nodeTrace = path.join(work, 'node-keys.jsonl');
    const run = support.runProgram(process.execPath,
                                   [...process.execArgv, options['node-run'], '--data',
                                    path.join(options.native, 'data'), '--replay', recording.file,
                                    '--trace', nodeTrace]);
    if (run.status !== 0)
        fail(`skyrake-run.js --replay ended with ${run.status}: ${run.err.trim()}`);
    if (fs.readFileSync(nodeTrace, 'utf8') !== replay.trace.text)
        fail('the replay under node wrote another trace than the one on Linux');
    if (game.problems.length > 0)
        fail(game.problems.join('\n'));
    await page.close();
    return `up at tick ${upFrom} climbed from y ${y(upFrom)} to ${y(upTo)}, ctrl at tick ` +
           `${fireFrom} fired (${shots} shots at once); ${same} ticks shown as replayed; node's ` +
           `trace = Linux's (${replay.trace.text.length} bytes)`;
});

checkAll('Esc opens the menu over the view and holds the game; fire rebound to J and the comma ' +
      'key added to up there are kept in the page across a reload, and J then fires, the comma steers',
      async () => {
    const overlayShown = "(function () { var o = document.getElementById('overlay'); " +
                         "return !!o && !o.hidden; })()";
    const stored = () => page.evaluate(() => localStorage.getItem('skyrake.keys'));
    let game = await openGame({width: 1000, height: 600});
    let {page} = game;
    await page.evaluate(() => localStorage.removeItem('skyrake.keys'));
    await waitForPresent(page, INTRO_LAST_PRESENT + 20);
    await page.click('#prompt');
    await page.keyboard.press('Escape');
    await support.waitFor(page, overlayShown, 'the menu over the view', 20);
    const held = await presents(page);
    await sleep(1000);
    if ((await presents(page)) !== held)
        fail(`the game presented ${(await presents(page)) - held} frames while the menu was open`);
    await shot(page, 'menu.png');
    for (const key of ['ArrowDown', 'Enter', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown',
                       'Enter', 'KeyJ'])
        await page.keyboard.press(key);
    await support.waitFor(page, "(localStorage.getItem('skyrake.keys') || '').indexOf(" +
                          "'fire=Left Ctrl, Right Ctrl, Space, J') >= 0", 'the keys kept', 20);
    // Up to the first game key, Enter, the comma: a name that holds the lists' separator.
    for (const key of ['ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowUp', 'Enter', 'Comma'])
        await page.keyboard.press(key);
    await support.waitFor(page, "(localStorage.getItem('skyrake.keys') || '').indexOf(" +
                          "'up=Up, W, Keypad 8, \",\"') >= 0", 'the comma kept', 20);
    await page.keyboard.press('Escape');
    await page.keyboard.press('Escape');
    await support.waitFor(page, '!' + overlayShown, 'the menu closed', 20);
    await page.close();

    game = await openGame({width: 1000, height: 600});
    page = game.page;
    const kept = await stored();
    if (!/fire=Left Ctrl, Right Ctrl, Space, J/.test(kept || '') ||
        (kept || '').indexOf('up=Up, W, Keypad 8, ","') < 0)
        fail(`after a reload the page keeps: ${kept}`);
    await waitForPresent(page, INTRO_LAST_PRESENT + 20);
    await page.click('#prompt');
    await page.keyboard.down('KeyJ');
    await sleep(700);
    await page.keyboard.up('KeyJ');
    await sleep(200);
    await page.keyboard.down('Comma');
    await sleep(700);
    await page.keyboard.up('Comma');
    await sleep(200);
    const recording = await endAndDownload(game);
    const rec = support.readRecording(recording.text);
    if (!rec.keys.find((k) => k.names.includes('ctrl')))
        fail(`J held after the reload did not fire:\n${recording.text}`);
    if (!rec.keys.find((k) => k.names.includes('up')))
        fail(`the comma held after the reload did not steer up:\n${recording.text}`);
    if (game.problems.length > 0)
        fail(game.problems.join('\n'));
    await page.evaluate(() => localStorage.removeItem('skyrake.keys'));
    await page.close();
    return `held at present ${held} for 1 s; [keys] in the page: ${JSON.stringify(kept)}`;
});

// The display settings the page keeps: what the stage says, the canvas, what is stored and what
// the menu's overlay says (its text, for a reader of the screen).
async function displayNow(page) {
    return page.evaluate(() => {
        const stage = document.getElementById('stage');
        const canvas = document.getElementById('view');
        const box = canvas.getBoundingClientRect(), room = stage.getBoundingClientRect();
        const overlay = document.getElementById('overlay');
        return {scale: stage.getAttribute('data-scale'), pause: stage.getAttribute('data-pause-unfocused'),
                label: document.getElementById('scale').textContent,
                view: [box.width, box.height], stage: [Math.floor(room.width), Math.floor(room.height)],
                pixels: [canvas.width, canvas.height],
                stored: [localStorage.getItem('skyrake.scale'), localStorage.getItem('skyrake.pause_unfocused')],
                menu: overlay && !overlay.hidden ? overlay.getAttribute('aria-label') : null};
    });
}

// The view on the canvas, sampled at the view's own 320 x 200 pixels (the canvas holds a whole
// multiple of them).
async function viewSample(page) {
    return page.evaluate(() => {
        const canvas = document.getElementById('view');
        const k = canvas.width / 320;
        const data = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
        const out = [];
        for (let y = 0; y < 200; ++y)
            for (let x = 0; x < 320; ++x) {
                const at = ((y * k) * canvas.width + x * k) * 4;
                out.push((data[at] << 16) | (data[at + 1] << 8) | data[at + 2]);
            }
        return out;
    });
}

const MENU_SHOWN = "(function () { var o = document.getElementById('overlay'); return !!o && !o.hidden; })()";

function expectDisplay(now, scale, pause, where) {
    const [ew, eh] = expectedView(scale, now.stage[0], now.stage[1]);
    const [pw, ph] = expectedCanvas(scale, ew, eh);
    if (now.scale !== scale || now.label !== `Scaling: ${scale}` || now.pause !== pause)
        fail(`${where}: the page is in ${now.scale} ("${now.label}"), the pause ${now.pause}; ` +
             `${scale} and ${pause} were chosen (stored: ${JSON.stringify(now.stored)})`);
    if (Math.abs(now.view[0] - ew) > 0.5 || Math.abs(now.view[1] - eh) > 0.5 || now.pixels[0] !== pw || now.pixels[1] !== ph)
        fail(`${where}: the view is ${now.view.join(' x ')} holding ${now.pixels.join(' x ')} pixels; ` +
             `${scale} says ${ew} x ${eh} holding ${pw} x ${ph} in a stage of ${now.stage.join(' x ')}`);
}

checkAll('the menu\'s scaling and pause when unfocused are kept in the page across a reload and ' +
      'applied there, as is F10\'s; a damaged stored value is the default; the Screenshots page ' +
      'says where F12 saves', async () => {
    const forget = () => { localStorage.removeItem('skyrake.scale'); localStorage.removeItem('skyrake.pause_unfocused'); };
    let game = await openGame({width: 1000, height: 600}, {beforeLoad: (p) => p.evaluateOnNewDocument(forget)});
    let {page} = game;
    await waitForPresent(page, INTRO_LAST_PRESENT + 20);
    expectDisplay(await displayNow(page), 'stretch', 'off', 'a first visit');
    await page.click('#prompt');
    await page.keyboard.press('Escape');
    await support.waitFor(page, MENU_SHOWN, 'the menu', 20);
    const before = await viewSample(page);
    // Display; Scaling, Right three times: aspect, integer, sharp; Pause when unfocused: on.
    for (const key of ['ArrowDown', 'ArrowDown', 'Enter', 'ArrowDown', 'ArrowRight', 'ArrowRight',
                       'ArrowRight', 'ArrowDown', 'Enter'])
        await page.keyboard.press(key);
    await support.waitFor(page, "localStorage.getItem('skyrake.scale') === 'sharp' && " +
                          "localStorage.getItem('skyrake.pause_unfocused') === '1'", 'the settings stored', 20);
    await support.waitFor(page, "/Scaling: sharp\\n> Pause when unfocused: on\\n/.test(" +
                          "document.getElementById('overlay').getAttribute('aria-label'))", 'the menu saying so', 20);
    let now = await displayNow(page);
    expectDisplay(now, 'sharp', 'on', 'chosen in the menu');
    // The game is held meanwhile: the picture it left is the one enlarged, pixel for pixel.
    const after = await viewSample(page);
    const differ = before.filter((v, i) => v !== after[i]).length;
    if (differ > 0)
        fail(`held under the menu, ${differ} pixels of the view changed as it went sharp`);
    await shot(page, 'menu-display.png');
    await page.close();

    // A reload: the same, applied; losing the focus opens the menu.
    game = await openGame({width: 1000, height: 600});
    page = game.page;
    await waitForPresent(page, INTRO_LAST_PRESENT + 20);
    expectDisplay(await displayNow(page), 'sharp', 'on', 'after a reload');
    await page.click('#prompt');
    await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
    await support.waitFor(page, MENU_SHOWN, 'the menu on losing the focus', 20);
    const heldAt = await presents(page);
    await sleep(500);
    if ((await presents(page)) !== heldAt)
        fail('the game went on after the page lost the focus, with the pause on');
    // The Screenshots page: two up from Resume.
    for (const key of ['ArrowUp', 'ArrowUp', 'Enter'])
        await page.keyboard.press(key);
    await support.waitFor(page, "/^Screenshots\\n/.test(document.getElementById('overlay').getAttribute('aria-label'))",
                          'the Screenshots page', 20);
    const told = (await displayNow(page)).menu;
    const wanted = 'Screenshots\nF12 or the Screenshot button saves\nthe view, 320 x 200, as a PNG, into\n' +
                   'the browser\'s downloads, named\nskyrake-YYYYMMDD-HHMMSS.png\n> Back\n';
    if (told !== wanted)
        fail(`the Screenshots page says ${JSON.stringify(told)}`);
    await shot(page, 'menu-screenshots.png');
    // Back out of the menu; F10 takes sharp round to stretch and on to aspect, kept as well.
    for (const key of ['Escape', 'Escape'])
        await page.keyboard.press(key);
    await support.waitFor(page, '!' + MENU_SHOWN, 'the menu closed', 20);
    await page.keyboard.press('F10');
    await page.keyboard.press('F10');
    await support.waitFor(page, "localStorage.getItem('skyrake.scale') === 'aspect'", 'F10 stored', 20);
    // F12 saves the view, 320 x 200, where the page said.
    await page.keyboard.press('F12');
    const deadline = Date.now() + 60000;
    let pictures;
    while ((pictures = fs.readdirSync(game.downloads).filter((f) => /^skyrake-\d{8}-\d{6}\.png$/.test(f))).length === 0) {
        if (Date.now() > deadline)
            fail(`F12 downloaded no picture (folder: ${fs.readdirSync(game.downloads).join(', ') || 'empty'})`);
        await sleep(100);
    }
    const png = fs.readFileSync(path.join(game.downloads, pictures[0]));
    if (png.readUInt32BE(16) !== 320 || png.readUInt32BE(20) !== 200)
        fail(`F12's picture is ${png.readUInt32BE(16)} x ${png.readUInt32BE(20)}, not the view's 320 x 200`);
    if (game.problems.length > 0)
        fail(game.problems.join('\n'));
    await page.close();
    game = await openGame({width: 1000, height: 600});
    page = game.page;
    await waitForPresent(page, 30);
    expectDisplay(await displayNow(page), 'aspect', 'on', 'F10\'s change after a reload');
    await page.close();

    // Stored values that are damaged or another's: the defaults, and the game plays.
    const damaged = [['zoom', 'yes'], ['{"scale":"sharp"}', '2'], ['Sharp', ' 1'], ['', 'true']];
    for (const [scale, pause] of damaged) {
        game = await openGame({width: 1000, height: 600}, {beforeLoad: (p) => p.evaluateOnNewDocument((s, u) => {
            localStorage.setItem('skyrake.scale', s);
            localStorage.setItem('skyrake.pause_unfocused', u);
        }, scale, pause)});
        page = game.page;
        await waitForPresent(page, INTRO_LAST_PRESENT + 20);
        const where = `stored ${JSON.stringify([scale, pause])}`;
        expectDisplay(await displayNow(page), 'stretch', 'off', where);
        // The pause is off: losing the focus holds nothing.
        await page.evaluate(() => window.dispatchEvent(new FocusEvent('blur')));
        const at = await presents(page);
        await waitForPresent(page, at + 60);
        if ((await displayNow(page)).menu !== null)
            fail(`${where}: the menu opened as the page lost the focus`);
        if (game.problems.length > 0)
            fail(`${where}: ${game.problems.join('\n')}`);
        // The checks after this one start from the defaults.
        await page.evaluate(forget);
        await page.close();
    }
    return `sharp and the pause chosen in the menu, kept and applied after a reload (the blur held the ` +
           `game at present ${heldAt}); F10's aspect kept; F12's picture ${pictures[0]}; ` +
           `${damaged.length} damaged stored pairs gave stretch and no pause`;
});

checkAll('a key held when the page loses the focus counts as released, and the prompt comes back', async () => {
    const game = await openGame({width: 900, height: 560});
    const {page} = game;
    await waitForPresent(page, INTRO_LAST_PRESENT + 20);
    await page.click('#prompt');
    await page.keyboard.down('ArrowLeft');
    await sleep(400);
    // The window's own blur, as switching to another window gives it; the key stays down. The
    // tick shown then is where the recording must let go of the key (a tick or two later, as the
    // game next looks at its queue), however fast the machine is.
    const blurredAt = await page.evaluate(() => {
        window.dispatchEvent(new FocusEvent('blur'));
        return window.skyrakeWatch.presents;
    });
    await sleep(400);
    const prompted = !(await page.$eval('#prompt', (e) => e.hidden));
    await page.keyboard.up('ArrowLeft');
    await sleep(200);
    const recording = await endAndDownload(game);
    const rec = support.readRecording(recording.text);
    const left = rec.keys.findIndex((k) => k.names.includes('left'));
    if (left < 0 || left + 1 >= rec.keys.length || rec.keys[left + 1].names[0] !== 'none')
        fail(`the recording does not let go of left at the blur:\n${recording.text}`);
    const blurTick = blurredAt - INTRO_LAST_PRESENT;
    if (rec.keys[left + 1].tick > blurTick + 2)
        fail(`left was let go at tick ${rec.keys[left + 1].tick}, past the blur at tick ${blurTick}`);
    if (!prompted)
        fail('no focus prompt after the page lost the focus');
    const replay = replayNative(recording.file);
    await expectSameViews(page, replay.trace);
    if (game.problems.length > 0)
        fail(game.problems.join('\n'));
    await page.close();
    return `left from tick ${rec.keys[left].tick}, released by the blur at tick ${rec.keys[left + 1].tick}`;
});

checkAll('a touch on the fire control fires, and a touch on the view takes the ship back', async () => {
    const game = await openGame({width: 900, height: 600, hasTouch: true});
    const {page} = game;
    await waitForPresent(page, INTRO_LAST_PRESENT + 20);
    const view = await page.$eval('#view', (e) => { const r = e.getBoundingClientRect(); return {x: r.x, y: r.y, w: r.width, h: r.height}; });
    // A touch as a finger gives it, held a little: a tap shorter than a tick is never seen,
    // as a key pressed and let go between two of the game's looks is not.
    await page.touchscreen.touchStart(view.x + view.w / 2, view.y + view.h / 3);
    await sleep(200);
    await page.touchscreen.touchEnd();
    await sleep(300);
    if (await page.$eval('#touch', (e) => e.hidden))
        fail('the touch controls did not show on a touch screen');
    const fire = await page.$eval('#fire', (e) => { const r = e.getBoundingClientRect(); return {x: r.x + r.width / 2, y: r.y + r.height / 2}; });
    await page.touchscreen.touchStart(fire.x, fire.y);
    await sleep(800);
    await shot(page, 'touch.png');
    await page.touchscreen.touchEnd();
    await sleep(300);
    const recording = await endAndDownload(game);
    const rec = support.readRecording(recording.text);
    const fired = rec.keys.find((k) => k.names.includes('ctrl'));
    const any = rec.keys.find((k) => k.names.includes('any'));
    if (!fired || !any)
        fail(`the recording holds no ctrl or any key line:\n${recording.text}`);
    const replay = replayNative(recording.file);
    const shots = replay.trace.ticks.slice(fired.tick - 1, fired.tick + 20)
        .reduce((n, t) => Math.max(n, actorsOf(t, 'shot_action')), 0);
    if (shots === 0)
        fail(`fire touched from tick ${fired.tick}: no shot flew`);
    await expectSameViews(page, replay.trace);
    if (game.problems.length > 0)
        fail(game.problems.join('\n'));
    await page.close();
    return `the view's touch was any key at tick ${any.tick}; fire from tick ${fired.tick}, ${shots} shots`;
});

checkAll('a gamepad (the Gamepad API) climbs with its d-pad and fires with its south button', async () => {
    // A pad of the standard mapping, as navigator.getGamepads gives it, moved from the check.
    const game = await openGame({width: 800, height: 600}, {beforeLoad: (page) => page.evaluateOnNewDocument(() => {
        const buttons = [];
        for (let i = 0; i < 17; ++i)
            buttons.push({pressed: false, touched: false, value: 0});
        const pad = {id: 'check pad', index: 0, connected: true, mapping: 'standard',
                     timestamp: 0, axes: [0, 0, 0, 0], buttons};
        window.skyrakePad = (button, down) => {
            buttons[button] = {pressed: down, touched: down, value: down ? 1 : 0};
            pad.timestamp = performance.now();
        };
        navigator.getGamepads = () => [pad, null, null, null];
    })});
    const {page} = game;
    await waitForPresent(page, INTRO_LAST_PRESENT + 20);
    await page.evaluate(() => window.skyrakePad(12, true));
    await sleep(600);
    await page.evaluate(() => { window.skyrakePad(12, false); window.skyrakePad(0, true); });
    await sleep(600);
    await page.evaluate(() => window.skyrakePad(0, false));
    await sleep(300);
    const recording = await endAndDownload(game);
    const rec = support.readRecording(recording.text);
    const up = rec.keys.find((k) => k.names.includes('up'));
    const fired = rec.keys.find((k) => k.names.includes('ctrl'));
    if (!up || !fired)
        fail(`the recording holds no up or ctrl line:\n${recording.text}`);
    const replay = replayNative(recording.file);
    const shots = replay.trace.ticks.slice(fired.tick - 1, fired.tick + 20)
        .reduce((n, t) => Math.max(n, actorsOf(t, 'shot_action')), 0);
    if (shots === 0)
        fail(`the south button from tick ${fired.tick}: no shot flew`);
    await expectSameViews(page, replay.trace);
    if (game.problems.length > 0)
        fail(game.problems.join('\n'));
    await page.close();
    return `d-pad up at tick ${up.tick}, south button at tick ${fired.tick} (${shots} shots)`;
});

// Where the view goes in an area of w x h pixels, in each mode, as the desktop's window puts it,
// but for stretch, which the page keeps between 17:10 and 5:4.
function expectedView(mode, w, h) {
    const fit = (sw, sh) => {
        let width = w, height = h;
        if (w * sh > h * sw)
            width = Math.floor(h * sw / sh);
        else
            height = Math.floor(w * sh / sw);
        return [Math.max(width, 1), Math.max(height, 1)];
    };
    if (mode === 'stretch') {
        if (w * 10 > h * 17)
            return fit(17, 10);
        if (w * 4 < h * 5)
            return fit(5, 4);
        return [w, h];
    }
    if (mode === 'aspect' || mode === 'sharp')
        return fit(4, 3);
    const factor = Math.min(Math.floor(w / 320), Math.floor(h / 200));
    return factor < 1 ? fit(320, 200) : [320 * factor, 200 * factor];
}

// The canvas's own pixels in a mode, for a view shown w x h: the view's, but in sharp the view
// enlarged the largest whole number of times that fits, which the browser smooths from there.
function expectedCanvas(mode, w, h) {
    const factor = mode === 'sharp' ? Math.max(1, Math.min(Math.floor(w / 320), Math.floor(h / 200))) : 1;
    return [320 * factor, 200 * factor];
}

checkAll('the scaling switch sizes the canvas as each mode says, at several window sizes', async () => {
    const game = await openGame({width: 1000, height: 600});
    const {page} = game;
    await waitForPresent(page, 30);
    const sizes = [[1000, 600], [1280, 800], [700, 900], [420, 760], [1600, 500]];
    const seen = [];
    for (const [width, height] of sizes) {
        await page.setViewport({width, height});
        await sleep(150);
        for (let i = 0; i < 4; ++i) {
            const now = await page.evaluate(() => {
                const stage = document.getElementById('stage').getBoundingClientRect();
                const canvas = document.getElementById('view');
                const view = canvas.getBoundingClientRect();
                return {mode: document.getElementById('stage').getAttribute('data-scale'),
                        upright: document.getElementById('stage').getAttribute('data-upright') === 'yes',
                        label: document.getElementById('scale').textContent,
                        stage: [stage.x, stage.y, stage.width, stage.height],
                        view: [view.x, view.y, view.width, view.height],
                        pixels: [canvas.width, canvas.height],
                        smoothing: getComputedStyle(canvas).imageRendering};
            });
            const [sx, sy, sw, sh] = now.stage;
            const w = Math.floor(sw), h = Math.floor(sh);
            const [ew, eh] = expectedView(now.mode, w, h);
            // Upright, the view sits at the top of its stage, the touch controls below.
            const ex = sx + Math.floor((w - ew) / 2), ey = sy + (now.upright ? 0 : Math.floor((h - eh) / 2));
            const got = now.view;
            const off = Math.max(Math.abs(got[0] - ex), Math.abs(got[1] - ey),
                                 Math.abs(got[2] - ew), Math.abs(got[3] - eh));
            if (off > 0.5)
                fail(`${width} x ${height}, ${now.mode}: the canvas is ${got.map((v) => v.toFixed(1)).join(' ')} ` +
                     `(x y w h), the mode says ${ex} ${ey} ${ew} ${eh} in a stage of ${w} x ${h}`);
            if (now.label !== `Scaling: ${now.mode}`)
                fail(`the switch says "${now.label}" in mode ${now.mode}`);
            const pixels = expectedCanvas(now.mode, ew, eh);
            const smooth = now.mode === 'sharp' ? 'auto' : 'pixelated';
            if (now.pixels[0] !== pixels[0] || now.pixels[1] !== pixels[1] || now.smoothing !== smooth)
                fail(`${width} x ${height}, ${now.mode}: the canvas holds ${now.pixels.join(' x ')} pixels ` +
                     `shown ${now.smoothing}, the mode says ${pixels.join(' x ')} shown ${smooth}`);
            seen.push(now.mode);
            if (width === 1280)
                await shot(page, `scale-${now.mode}.png`);
            // The button for the first three switches, the key (F10) for the fourth.
            if (i < 3)
                await page.click('#scale');
            else
                await page.keyboard.press('F10');
            await sleep(50);
        }
    }
    const modes = new Set(seen);
    if (modes.size !== 4)
        fail(`the switch went through ${[...modes].join(', ')} only`);
    if (game.problems.length > 0)
        fail(game.problems.join('\n'));
    await page.close();
    return `${sizes.length} window sizes x stretch, aspect, integer and sharp`;
});

// The page on a phone (upright and on its side), a tablet and desktops: the view as large as
// fits and in proportion in every mode, at least half a phone's screen on its side, the touch
// controls on the screen, the notes readable, and nothing that scrolls sideways.
const LAYOUTS = [
    {name: 'phone-upright', width: 390, height: 844, touch: true},
    {name: 'phone-on-its-side', width: 844, height: 390, touch: true, half: true},
    {name: 'tablet-upright', width: 820, height: 1180, touch: true},
    {name: 'tablet-on-its-side', width: 1180, height: 820, touch: true},
    {name: 'desktop', width: 1280, height: 800, touch: false},
    {name: 'desktop-wide', width: 1920, height: 1080, touch: false},
];

checkAll('the page is laid out for phones, tablets and desktops: the view in proportion and ' +
         'whole on the screen, no sideways scroll, the controls on the screen', async () => {
    const seen = [];
    for (const l of LAYOUTS) {
        // A first visit: no scaling kept from the checks before.
        const game = await openGame({width: l.width, height: l.height, isMobile: l.touch, hasTouch: l.touch},
                                    {beforeLoad: (p) => p.evaluateOnNewDocument(() => window.localStorage.clear())});
        const {page} = game;
        await waitForPresent(page, 30);
        const look = () => page.evaluate(() => {
            const box = (e) => { const r = e.getBoundingClientRect(); return {x: r.left, y: r.top, w: r.width, h: r.height}; };
            const wide = [];
            for (const e of document.querySelectorAll('body *')) {
                const style = getComputedStyle(e);
                if (style.display === 'none' || e.closest('[hidden]'))
                    continue;
                const r = e.getBoundingClientRect();
                if (r.width > 0 && (r.right > window.innerWidth + 0.5 || r.left < -0.5))
                    wide.push(`${e.tagName.toLowerCase()}${e.id ? '#' + e.id : ''} reaches ${r.left.toFixed(0)}..${r.right.toFixed(0)}`);
                if (e.clientWidth > 0 && e.scrollWidth > e.clientWidth + 1 && style.overflowX !== 'visible')
                    wide.push(`${e.tagName.toLowerCase()}${e.id ? '#' + e.id : ''} scrolls sideways (${e.scrollWidth} in ${e.clientWidth})`);
            }
            return {mode: document.getElementById('stage').getAttribute('data-scale'),
                    view: box(document.getElementById('view')),
                    controls: [...document.querySelectorAll('#touch:not([hidden]) .control')].map(box),
                    touchShown: !document.getElementById('touch').hidden,
                    page: [document.documentElement.scrollWidth, window.innerWidth],
                    font: parseFloat(getComputedStyle(document.querySelector('#controls td')).fontSize),
                    wide};
        });
        const first = await look();
        if (l.touch && first.mode !== 'aspect')
            fail(`${l.name}: a touch screen starts in ${first.mode}, not aspect`);
        if (l.touch !== first.touchShown)
            fail(`${l.name}: the touch controls are ${first.touchShown ? 'shown' : 'hidden'}`);
        await shot(page, `layout-${l.name}.png`);
        for (let i = 0; i < 3; ++i) {
            const now = i === 0 ? first : await look();
            const {x, y, w, h} = now.view;
            const where = `${l.name} (${l.width} x ${l.height}), ${now.mode}`;
            if (now.page[0] > now.page[1])
                fail(`${where}: the page scrolls sideways (${now.page[0]} wide in ${now.page[1]})`);
            if (now.wide.length > 0)
                fail(`${where}: ${now.wide.join('; ')}`);
            if (!(w / h >= 1.25 - 0.01 && w / h <= 1.7 + 0.01))
                fail(`${where}: the view is ${w.toFixed(0)} x ${h.toFixed(0)}, out of proportion`);
            if (x < -0.5 || y < -0.5 || x + w > l.width + 0.5 || y + h > l.height + 0.5)
                fail(`${where}: the view (${x.toFixed(0)} ${y.toFixed(0)} ${w.toFixed(0)} ${h.toFixed(0)}) is not whole on the screen`);
            if (l.half && now.mode !== 'integer' && w * h < l.width * l.height / 2)
                fail(`${where}: the view takes ${(100 * w * h / (l.width * l.height)).toFixed(0)} % of the screen, not half`);
            for (const c of now.controls)
                if (c.x < 0 || c.y < 0 || c.x + c.w > l.width || c.y + c.h > l.height)
                    fail(`${where}: a touch control lies off the screen at ${c.x.toFixed(0)} ${c.y.toFixed(0)}`);
            if (now.font < 13)
                fail(`${where}: the notes are set in ${now.font} px`);
            seen.push(`${l.name} ${now.mode} ${w.toFixed(0)}x${h.toFixed(0)}`);
            await page.click('#scale');
            await sleep(50);
        }
        if (game.problems.length > 0)
            fail(game.problems.join('\n'));
        await page.close();
    }
    return seen.join(', ');
});

// With no pad, the page never asks for the pads: the Gamepad API costs a thread's work at each
// look. Once a pad says it has connected, it is looked at.
checkAll('the gamepads are looked at only once one has connected', async () => {
    const game = await openGame({width: 800, height: 500}, {beforeLoad: (page) => page.evaluateOnNewDocument(() => {
        window.skyrakePadLooks = 0;
        const buttons = [];
        for (let i = 0; i < 17; ++i)
            buttons.push({pressed: false, touched: false, value: 0});
        const pad = {id: 'check pad', index: 0, connected: true, mapping: 'standard',
                     timestamp: 0, axes: [0, 0, 0, 0], buttons};
        window.skyrakePlugPad = () => { window.skyrakePadIn = true; };
        navigator.getGamepads = () => {
            ++window.skyrakePadLooks;
            return window.skyrakePadIn ? [pad, null, null, null] : [null, null, null, null];
        };
    })});
    const {page} = game;
    // Past the intro: the game looks at its messages at every tick from there.
    await waitForPresent(page, INTRO_LAST_PRESENT + 60);
    const before = await page.evaluate(() => window.skyrakePadLooks);
    if (before > 1)
        fail(`the page asked for the pads ${before} times in ${INTRO_LAST_PRESENT + 60} presents with none connected`);
    await page.evaluate(() => { window.skyrakePlugPad(); window.dispatchEvent(new Event('gamepadconnected')); });
    const at = await presents(page);
    await waitForPresent(page, at + 30);
    const after = await page.evaluate(() => window.skyrakePadLooks);
    if (!(after >= before + 20))
        fail(`after the pad connected the page asked for the pads ${after - before} times in 30 presents`);
    if (game.problems.length > 0)
        fail(game.problems.join('\n'));
    await page.close();
    return `${before} look(s) before a pad, ${after - before} in the 30 presents after it connected`;
});

// The game ends after its intro, as designed: the button says so at once.
checkAll('ending the game during the intro says at once that it ends after the intro', async () => {
    const game = await openGame({width: 800, height: 500});
    const {page} = game;
    await waitForPresent(page, 20);
    await page.click('#save');
    const said = await page.$eval('#status', (e) => e.textContent);
    if (!/intro/.test(said))
        fail(`the page says "${said}" as the game is ended in its intro`);
    await support.waitFor(page, '!document.getElementById("ended").hidden', 'the end of the game', 180);
    await page.close();
    return `"${said}"`;
});

checkAll('the fullscreen button puts the stage fullscreen, Alt+Enter takes it out and back', async () => {
    const game = await openGame({width: 900, height: 560});
    const {page} = game;
    await waitForPresent(page, 30);
    const full = () => page.evaluate(() => document.fullscreenElement ? document.fullscreenElement.id : '');
    await page.click('#fullscreen');
    await support.waitFor(page, '!!document.fullscreenElement', 'fullscreen from the button', 60);
    if (await full() !== 'stage')
        fail(`the button made ${await full()} fullscreen, not the stage`);
    const stage = await page.$eval('#stage', (e) => [e.getBoundingClientRect().width, e.getBoundingClientRect().height]);
    if (stage[0] !== 900 || stage[1] !== 560)
        fail(`the fullscreen stage is ${stage.join(' x ')}, not the screen's 900 x 560`);
    await shot(page, 'fullscreen.png');
    // The stage covers the bar now: the key brings it back (or the browser's Esc).
    const altEnter = async () => {
        await page.keyboard.down('AltLeft');
        await page.keyboard.press('Enter');
        await page.keyboard.up('AltLeft');
    };
    await altEnter();
    await support.waitFor(page, '!document.fullscreenElement', 'fullscreen off from Alt+Enter', 60);
    await altEnter();
    await support.waitFor(page, '!!document.fullscreenElement', 'fullscreen from Alt+Enter', 60);
    await altEnter();
    await support.waitFor(page, '!document.fullscreenElement', 'fullscreen off from Alt+Enter', 60);
    if (game.problems.length > 0)
        fail(game.problems.join('\n'));
    await page.close();
    return 'on from the button; off, on and off from Alt+Enter';
});

// The pace itself (60 presents a second) is a figure of the benchmarks (bench/web.sh): a busy
// machine may fall behind it. What no machine may do is run ahead of it.
checkAll('the page never runs ahead of 60 presents a second', async () => {
    const game = await openGame({width: 1000, height: 600});
    const {page} = game;
    await waitForPresent(page, INTRO_LAST_PRESENT + 30);
    const from = await presents(page);
    await sleep(3000);
    const to = await presents(page);
    const times = await page.evaluate((a, b) => [window.skyrakeWatch.times[a], window.skyrakeWatch.times[b]], from, to);
    const rate = (to - from) / ((times[1] - times[0]) / 1000);
    await page.close();
    if (!(rate <= 61))
        fail(`${rate.toFixed(2)} presents a second over ${to - from} presents: faster than the pace`);
    return `${rate.toFixed(2)} presents a second over ${to - from} presents`;
});

checkAll('a site without SR.LEV shows the game\'s fatal text in the page', async () => {
    const broken = path.join(work, 'site-without-level');
    fs.cpSync(options.site, broken, {recursive: true});
    fs.rmSync(path.join(broken, 'data', 'SR.LEV'));
    const other = await support.serveSite(broken, '/broken/');
    const game = await openGame({width: 800, height: 500}, {url: other.url});
    const {page} = game;
    await support.waitFor(page, '!document.getElementById("message").hidden', 'the message', 180);
    const text = await page.$eval('#message-text', (e) => e.textContent);
    const caption = await page.$eval('#message-caption', (e) => e.textContent);
    await shot(page, 'fatal.png');
    await page.close();
    await other.close();
    if (text !== 'SR.LEV not found.' || caption !== 'SkyRake')
        fail(`the page says "${caption}: ${text}", not "SkyRake: SR.LEV not found."`);
    // The only complaint is the missing file itself.
    const others = game.problems.filter((p) => !/SR\.LEV|404/.test(p));
    if (others.length > 0)
        fail(others.join('\n'));
    return `"${text}"`;
});

// ---------------------------------------------------------------------------------------------

// ---------------------------------------------------------------------------------------------
// Shared games and the viewer: a link carries a recording (deflate-raw, URL-safe base64, in the
// fragment); the page plays it in the viewer, seeks it and shows its fingerprint at the end.

const zlib = require('zlib');
const SHARE_PREFIX = '#rec=';
const TICKS_30_MINUTES = 30 * 60 * 60;

function linkOf(text) {
    return site.url + SHARE_PREFIX + zlib.deflateRawSync(Buffer.from(text, 'utf8'), {level: 9})
        .toString('base64').replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function recordingOfLink(link) {
    const data = link.slice(link.indexOf(SHARE_PREFIX) + SHARE_PREFIX.length);
    return zlib.inflateRawSync(Buffer.from(data.replace(/-/g, '+').replace(/_/g, '/'), 'base64')).toString('utf8');
}

function nativeFingerprint(recording) {
    const run = support.runProgram(path.join(options.native, 'skyrake-run'),
                                   ['--data', path.join(options.native, 'data'), '--replay', recording, '--fingerprint']);
    if (run.status !== 0 || !/^[0-9a-f]{64}\n$/.test(run.out))
        fail(`skyrake-run --fingerprint ended with ${run.status}: ${run.out}${run.err}`);
    return run.out.trim();
}

async function viewerStatus(page) {
    return page.evaluate(() => {
        const s = (n) => window.Module._viewer_control_status(n);
        return {tick: s(0), ticks: s(1), score: s(2), quarters: s(3), paused: s(4) === 1, atEnd: s(6) === 1,
                crc: window.skyrakeWatch.crcs[window.skyrakeWatch.presents]};
    });
}

async function waitForViewer(page, test, what, seconds = 180) {
    await support.waitFor(page, `window.Module && window.Module._viewer_control_status &&
        (function (s) { return ${test}; })(function (n) { return window.Module._viewer_control_status(n); })`,
        what, seconds);
}

// The viewer where it stands, against the trace's line of that tick.
async function expectViewAt(page, trace, tick, how) {
    await waitForViewer(page, `s(0) === ${tick}`, `${how}: tick ${tick}`);
    const now = await viewerStatus(page);
    const line = trace.ticks[tick - 1];
    if (now.crc !== line.view)
        fail(`${how}: at tick ${tick} the page shows view ${now.crc}, the trace ${line.view}`);
    return now;
}

// Plays to the end with End; the fingerprint the page shows.
async function fingerprintAtTheEnd(page) {
    await page.keyboard.press('End');
    await support.waitFor(page, `document.getElementById('viewer-final').getAttribute('data-fingerprint')`,
                          'the fingerprint at the end', 300);
    return page.evaluate(() => ({fingerprint: document.getElementById('viewer-final').getAttribute('data-fingerprint'),
                                 text: document.getElementById('viewer-final').textContent}));
}

// The longest link a game needs: keys that change at every tick, each tick another set.
function busyKeys(ticks) {
    const names = ['up', 'down', 'left', 'right', 'ctrl'];
    let seed = 12345, last = -1, text = '';
    for (let t = 1; t <= ticks; ++t) {
        let k;
        do {
            seed = (seed * 1103515245 + 12345) % 2147483648;
            k = (seed >> 10) % 33;
        } while (k === last);
        last = k;
        const held = names.filter((n, i) => k & (1 << i));
        text += `${t} ${k === 32 ? 'any' : held.length > 0 ? held.join(' ') : 'none'}\n`;
    }
    return text;
}

checkAll('a link made from a 30-minute desktop recording whose keys change at every tick plays in the viewer: the bar and the keys ' +
      'seek to the ticks asked, and the end shows the fingerprint skyrake-run prints', async () => {
    const keys = path.join(work, 'long.keys'), rec = path.join(work, 'long.rec');
    const trace = path.join(work, 'long.jsonl');
    fs.writeFileSync(keys, busyKeys(TICKS_30_MINUTES));
    const made = support.runProgram(path.join(options.native, 'skyrake-run'),
        ['--data', path.join(options.native, 'data'), '--ticks', String(TICKS_30_MINUTES), '--seed', '4242',
         '--keys', keys, '--record', rec]);
    if (made.status !== 0)
        fail(`skyrake-run --record ended with ${made.status}: ${made.err}`);
    const replay = support.runProgram(path.join(options.native, 'skyrake-run'),
        ['--data', path.join(options.native, 'data'), '--replay', rec, '--trace', trace, '--fingerprint']);
    if (replay.status !== 0)
        fail(`skyrake-run --replay ended with ${replay.status}: ${replay.err}`);
    const expected = replay.out.trim();
    const lines = support.readTrace(trace);
    const text = fs.readFileSync(rec, 'utf8');
    const link = linkOf(text);
    if (link.length > 2 * 1024 * 1024)
        fail(`the link of a 30-minute game is ${link.length} characters, more than Chromium takes`);
    const game = await openGame({width: 1100, height: 700}, {url: link});
    const {page} = game;
    await waitForViewer(page, 's(7) === 1 && s(0) > 30', 'the viewer playing');
    await shot(page, 'viewer-start.png');
    await page.keyboard.press('Space');
    await waitForViewer(page, 's(4) === 1', 'the pause');
    // A click on the bar at two fifths of its width: the tick under it.
    const bar = await page.$eval('#seek', (e) => { const r = e.getBoundingClientRect(); return {x: r.x, y: r.y, w: r.width, h: r.height}; });
    await page.mouse.click(bar.x + bar.w * 0.4, bar.y + bar.h / 2);
    const asked = Number(await page.$eval('#seek', (e) => e.value));
    if (!(asked > TICKS_30_MINUTES * 0.35 && asked < TICKS_30_MINUTES * 0.45))
        fail(`a click at two fifths of the bar asked for tick ${asked}`);
    await expectViewAt(page, lines, asked, 'a click on the bar');
    await shot(page, 'viewer.png');
    await page.keyboard.press('Period');
    await page.keyboard.press('Period');
    await page.keyboard.press('Comma');
    await expectViewAt(page, lines, asked + 1, 'two steps on and one back');
    await page.keyboard.press('ArrowLeft');
    await expectViewAt(page, lines, asked + 1 - 300, 'Left');
    await page.keyboard.press('PageDown');
    await expectViewAt(page, lines, asked + 1 - 300 + 1800, 'Page Down');
    await page.keyboard.press('Home');
    await waitForViewer(page, 's(0) === 0', 'Home');
    // Backwards while Backspace is held, from a tick well in.
    await page.keyboard.press('PageDown');
    await waitForViewer(page, 's(0) === 1800', 'Page Down from the start');
    await page.keyboard.down('Backspace');
    await waitForViewer(page, 's(0) < 1790 && s(5) === 1', 'backwards while Backspace is held');
    await page.keyboard.up('Backspace');
    await waitForViewer(page, 's(5) === 0', 'Backspace let go');
    const back = (await viewerStatus(page)).tick;
    await expectViewAt(page, lines, back, 'backwards');
    // The speeds, per second of the page's clock: k x more than 3/4 of k times 1 x measured here
    // (a step that costs two pictures plays half), and no more than k times 60 and a quarter.
    const rates = [];
    const rateOf = async (name, keys, hold) => {
        for (const key of keys)
            await page.keyboard.press(key);
        if (hold)
            await page.keyboard.down(hold);
        const at = () => page.evaluate(() => ({t: window.Module._viewer_control_status(0), ms: performance.now()}));
        const a = await at();
        await new Promise((done) => setTimeout(done, 2000));
        const b = await at();
        if (hold)
            await page.keyboard.up(hold);
        const rate = Math.abs(b.t - a.t) * 1000 / (b.ms - a.ms);
        rates.push(`${name} ${rate.toFixed(0)}`);
        return rate;
    };
    const one = await rateOf('1x', ['Space']);
    if (!(one > 0 && one <= 75))
        fail(`1x plays ${one.toFixed(1)} ticks a second`);
    // 16 x and backwards cost many ticks a picture (a step back plays from the kept state
    // before it), which a slow machine under load cannot keep up with: they must only go faster
    // than 1 x. Their exact pace is counted on the back ends' own clock by the viewer's tests.
    for (const [k, name, keys, hold, faster] of [[2, '2x', ['Equal']], [4, '4x', ['Equal']],
                                                 [16, '16x', ['Equal', 'Equal'], null, true],
                                                 [2, '2x backwards', ['Minus', 'Minus', 'Minus'], 'Backspace', true]]) {
        const rate = await rateOf(name, keys, hold);
        if (!((faster ? rate > one : rate > 0.75 * k * one) && rate <= k * 75))
            fail(`${name} plays ${rate.toFixed(1)} ticks a second, 1x ${one.toFixed(1)}`);
    }
    await page.keyboard.press('Minus');
    await waitForViewer(page, 's(3) === 4 && s(5) === 0', 'back to 1x');
    // Faster: + twice is 4 ×.
    await page.keyboard.press('Equal');
    await page.keyboard.press('Equal');
    await waitForViewer(page, 's(3) === 16', 'four times the speed');
    const started = Date.now();
    const end = await fingerprintAtTheEnd(page);
    const endSeconds = (Date.now() - started) / 1000;
    if (end.fingerprint !== expected)
        fail(`the page's fingerprint ${end.fingerprint}, skyrake-run's ${expected}`);
    const last = lines.ticks[lines.ticks.length - 1];
    if (!end.text.includes(`tick ${TICKS_30_MINUTES} with a score of ${last.score}`))
        fail(`the end says "${end.text}", the trace ends at tick ${last.t} with score ${last.score}`);
    await shot(page, 'viewer-end.png');
    if (game.problems.length > 0)
        fail(game.problems.join('\n'));
    await page.close();
    return `${TICKS_30_MINUTES} ticks (${text.length} bytes of recording) in a link of ${link.length} ` +
           `characters; the bar asked tick ${asked} and showed it, as did . Left PageDown Home ` +
           `Backspace; ticks a second: ${rates.join(', ')}; End in ${endSeconds.toFixed(1)} s; ` +
           `fingerprint ${expected.slice(0, 16)}...`;
});

checkAll('a game shared from the page: its link holds the recording it saves, which replays on Linux ' +
      'to the course the page showed; opened as a file, it plays to skyrake-run\'s fingerprint', async () => {
    const game = await openGame({width: 1000, height: 640});
    const {page} = game;
    await browser.defaultBrowserContext().overridePermissions(new URL(site.url).origin,
                                                               ['clipboard-read', 'clipboard-write', 'clipboard-sanitized-write']);
    await waitForPresent(page, INTRO_LAST_PRESENT + 20);
    await page.click('#prompt');
    await page.keyboard.down('ArrowUp');
    await sleep(500);
    await page.keyboard.up('ArrowUp');
    await page.keyboard.down('ControlLeft');
    await sleep(400);
    await page.keyboard.up('ControlLeft');
    const recording = await endAndDownload(game);
    await support.waitFor(page, `!document.getElementById('share').hidden`, 'the share button', 60);
    await page.click('#share');
    await support.waitFor(page, `document.getElementById('share-link').value !== ''`, 'the link', 60);
    const link = await page.$eval('#share-link', (e) => e.value);
    const note = await page.$eval('#share-note', (e) => e.textContent);
    if (!link.startsWith(site.url + SHARE_PREFIX))
        fail(`the link ${link.slice(0, 80)}... is not to this page`);
    if (recordingOfLink(link) !== recording.text)
        fail('the link holds another recording than the one the page saved');
    const copied = await page.evaluate(() => navigator.clipboard.readText());
    if (copied !== link || !/^Copied to the clipboard/.test(note))
        fail(`the clipboard holds ${copied.slice(0, 60)}..., the note says "${note}"`);
    const replay = replayNative(recording.file);
    const same = await expectSameViews(page, replay.trace);
    await shot(page, 'shared.png');
    await page.close();
    // Opened with the page's file picker: the page goes to the same link and plays it.
    const viewer = await openGame({width: 1000, height: 640});
    const [chooser] = await Promise.all([viewer.page.waitForFileChooser(), viewer.page.click('#open')]);
    await chooser.accept([recording.file]);
    // The page takes the link (a change of the fragment only), then loads itself again.
    const loaded = async () => {
        try {
            return await viewer.page.evaluate(() => performance.getEntriesByType('navigation')[0].type === 'reload' &&
                                                    document.readyState === 'complete');
        } catch (e) {
            return false;                     // the document was being replaced
        }
    };
    for (const deadline = Date.now() + 120000; !(await loaded());) {
        if (Date.now() > deadline)
            fail('the page did not load the link of the file opened');
        await sleep(100);
    }
    if (viewer.page.url() !== link)
        fail('the file opened went to another link than the one shared');
    await waitForViewer(viewer.page, 's(7) === 1', 'the viewer playing');
    const end = await fingerprintAtTheEnd(viewer.page);
    const expected = nativeFingerprint(recording.file);
    if (end.fingerprint !== expected)
        fail(`the page's fingerprint ${end.fingerprint}, skyrake-run's ${expected}`);
    await viewer.page.close();
    return `a link of ${link.length} characters, copied; ${same} ticks shown as Linux replays them; ` +
           `the file opened plays to fingerprint ${expected.slice(0, 16)}...`;
});

// ---------------------------------------------------------------------------------------------
// A storm of real key events, the same in every run (a fixed seed): taps of 2 to 30 ms, chords
// of a key and a steering key, F12 and Shift+F12, 0 to 40 ms apart; Esc menus with a key held
// across them; the focus lost and given back. Only the moments the events land at vary with
// the machine, which is what the check that uses it is about.

const STORM_KEYS = ['ArrowUp', 'ArrowDown', 'ArrowLeft', 'ArrowRight', 'KeyW', 'KeyA', 'KeyS',
                    'KeyD', 'ControlLeft', 'ControlRight', 'Space', 'KeyX', 'F12'];

// 0 to n - 1, from a small generator of its own.
function stormRandom(seed) {
    let state = seed >>> 0;
    return (n) => {
        state = (Math.imul(state, 1103515245) + 12345) >>> 0;
        return (state >>> 16) % n;
    };
}

async function stormBurst(page, random, taps) {
    const {keyboard} = page;
    for (let i = 0; i < taps; ++i) {
        const key = STORM_KEYS[random(STORM_KEYS.length)];
        switch (random(6)) {
        case 0: {                             // a chord of a key and a steering key
            const steer = STORM_KEYS[random(4)];
            await keyboard.down(key);
            await keyboard.down(steer);
            await sleep(2 + random(29));
            await keyboard.up(steer);
            await keyboard.up(key);
            break;
        }
        case 1:                               // Shift+F12: the browser's, not the page's picture
            await keyboard.down('ShiftLeft');
            await keyboard.press('F12');
            await keyboard.up('ShiftLeft');
            break;
        default:
            await keyboard.down(key);
            await sleep(2 + random(29));
            await keyboard.up(key);
        }
        await sleep(random(41));
    }
}

// Esc, a moment in the menu (Up, held before it opened, let go there), Esc; then the menu is
// closed. The present the first Esc went at.
async function stormMenu(page) {
    const at = await presents(page);
    await page.keyboard.down('ArrowUp');
    await sleep(50);
    await page.keyboard.press('Escape');
    await sleep(200);
    await page.keyboard.up('ArrowUp');
    await sleep(200);
    await page.keyboard.press('Escape');
    await support.waitFor(page, '!' + MENU_SHOWN, 'the menu closed after the storm\'s Esc', 120);
    return at;
}

// The window's blur with a key held across it, and on every second time the page hidden as well
// (another tab in front), then the focus back.
async function stormFocusAway(page, hidden) {
    await page.keyboard.down('ArrowDown');
    await sleep(30);
    await page.evaluate((hide) => {
        window.dispatchEvent(new FocusEvent('blur'));
        if (hide) {
            Object.defineProperty(document, 'hidden', {configurable: true, get: () => true});
            Object.defineProperty(document, 'visibilityState', {configurable: true, get: () => 'hidden'});
            document.dispatchEvent(new Event('visibilitychange'));
        }
    }, hidden);
    await sleep(100);
    await page.keyboard.up('ArrowDown');
    await page.evaluate(() => {
        delete document.hidden;
        delete document.visibilityState;
        document.dispatchEvent(new Event('visibilitychange'));
        window.dispatchEvent(new FocusEvent('focus'));
    });
}

// Rounds of a burst of 12 taps, every second one followed by an Esc menu and every fourth by
// the focus lost and back. The presents the menus went at.
async function storm(page, random, rounds) {
    const menus = [];
    for (let r = 0; r < rounds; ++r) {
        await stormBurst(page, random, 12);
        if (r % 4 === 1)
            menus.push(await stormMenu(page));
        else if (r % 4 === 3)
            await stormFocusAway(page, r % 8 === 7);
    }
    return menus;
}

// Twice as many spinning processes as this machine gives us cores; the routine returned stops
// them (and so does the end of this program, whatever it ends with).
function startLoad() {
    const cores = os.availableParallelism ? os.availableParallelism() : os.cpus().length;
    const spinners = [];
    const stop = () => {
        for (const s of spinners.splice(0))
            s.kill('SIGKILL');
    };
    for (let i = 0; i < 2 * cores; ++i)
        spinners.push(child.spawn('/bin/sh', ['-c', 'while :; do :; done'], {stdio: 'ignore'}));
    process.on('exit', stop);
    return {count: spinners.length, stop};
}

checkAll('games played in the page under a storm of real keys, on a loaded machine, are their ' +
      'recordings: the page\'s own trace of each is the native replay of its download', async () => {
    const notes = [];
    for (const viewport of [{width: 1280, height: 800}, {width: 1920, height: 1080}]) {
        const size = `${viewport.width}x${viewport.height}`;
        const random = stormRandom(4242);
        const load = startLoad();
        let recording, live, menus;
        try {
            // The page traces its course when asked before it loads; the settings are the
            // defaults (losing the focus holds nothing).
            const game = await openGame(viewport, {beforeLoad: (p) => p.evaluateOnNewDocument(() => {
                window.Module.traceCourse = true;
                localStorage.removeItem('skyrake.pause_unfocused');
                localStorage.removeItem('skyrake.keys');
            })});
            const {page} = game;
            await waitForPresent(page, 3);
            await page.click('#prompt');
            // The opening picture and the intro: a menu first, while the intro is sure to run.
            menus = [await stormMenu(page)];
            await stormBurst(page, random, 12);
            await waitForPresent(page, INTRO_LAST_PRESENT + 10);
            menus.push(...await storm(page, random, 10));
            await shot(page, `storm-${size}.png`);
            recording = await endAndDownload(game);
            await support.waitFor(page, 'window.Module.courseTrace() !== ""', 'the page\'s trace', 120);
            live = await page.evaluate(() => window.Module.courseTrace());
            if (game.problems.length > 0)
                fail(`${size}: ${game.problems.join('\n')}`);
            await page.close();
        } finally {
            load.stop();
        }
        const lines = support.readRecording(recording.text).keys.length;
        if (lines < 50)
            fail(`${size}: the recording holds only ${lines} key lines: the storm missed the game`);
        if (menus[0] > INTRO_LAST_PRESENT)
            fail(`${size}: the first menu went at present ${menus[0]}, past the intro`);
        const liveFile = path.join(work, `storm-${size}.jsonl`);
        fs.writeFileSync(liveFile, live);
        const compared = support.runProgram(path.join(options.native, 'skyrake-run'),
            ['--data', path.join(options.native, 'data'), '--compare', liveFile, recording.file]);
        if (compared.status !== 0)
            fail(`${size}: the game played is not its recording's replay (status ${compared.status}): ` +
                 `${compared.out}${compared.err}`.trim());
        notes.push(`${size}: ${live.split('\n').length - 1} trace lines, ${lines} key lines, menus at ` +
                   `presents ${menus.join(' ')}, under ${load.count} spinners`);
    }
    return notes.join('; ') + '; each the replay of its recording';
});

checkAll('a shared recording checks itself in the page: as made it says nothing, and one that leaves its checkpoints, ' +
      'or names other data, says so in the status line, as skyrake-run does', async () => {
    const keys = path.join(work, 'checked.keys'), rec = path.join(work, 'checked.rec');
    fs.writeFileSync(keys, '40 up\n120 none\n300 up\n330 none\n600 down right ctrl\n625 none\n');
    const made = support.runProgram(path.join(options.native, 'skyrake-run'),
        ['--data', path.join(options.native, 'data'), '--ticks', '1100', '--seed', '4321', '--keys', keys,
         '--record', rec]);
    if (made.status !== 0)
        fail(`skyrake-run --record ended with ${made.status}: ${made.err}`);
    const text = fs.readFileSync(rec, 'utf8');
    if (!/\n# data [0-9a-f]{64}\n/.test(text) || !text.includes('\n# check 1024 score '))
        fail(`the recording holds no data line or checkpoints: ${text}`);
    const cases = [
        {name: 'as made', text, said: null},
        {name: 'a checkpoint edited', text: text.replace(/(\n# check 1024 score \d+ course [0-9a-f]{7})([0-9a-f])/,
                                                           (m, a, d) => a + (d === '0' ? '1' : '0')),
         said: /watched\.rec: this recording leaves its game at tick 1024: made by another version\?$/},
        {name: 'other data', text: text.replace(/\n# data [0-9a-f]{64}\n/, '\n# data ' + 'a'.repeat(64) + '\n'),
         said: /was recorded on other data/},
    ];
    const notes = [];
    for (const c of cases) {
        if (c.text === text && c.said !== null)
            fail(`${c.name}: the recording did not change`);
        const game = await openGame({width: 1100, height: 700}, {url: linkOf(c.text)});
        const {page} = game;
        await waitForPresent(page, 3);
        await waitForViewer(page, 's(7) === 1 && s(0) > 30', `${c.name}: the viewer playing`);
        await page.keyboard.press('End');
        await waitForViewer(page, 's(6) === 1', `${c.name}: the end`);
        const status = await page.$eval('#status', (e) => e.textContent);
        if (c.said === null ? status.includes('leaves its game') || status.includes('other data')
                            : !c.said.test(status))
            fail(`${c.name}: the status line says "${status}"`);
        notes.push(`${c.name}: "${status}"`);
        await page.close();
    }
    return notes.join('; ');
});

checkAll('a damaged or foreign link says so in one line and offers a new game', async () => {
    const good = linkOf('# skyrake recording\n# seed 5 frame_rate 60 pose_divisor 2\n10 up\n20 down\n30 none\n# end 50\n');
    const body = good.slice(site.url.length + SHARE_PREFIX.length);
    const cases = [
        {name: 'letters outside the alphabet', url: site.url + SHARE_PREFIX + 'ab!cd', said: /damaged \(it is not in the link's alphabet\)/},
        {name: 'cut short', url: site.url + SHARE_PREFIX + body.slice(0, Math.floor(body.length / 4) * 4 - 8), said: /damaged \(it does not unpack\)/},
        {name: 'not packed', url: site.url + SHARE_PREFIX + Buffer.from([0x07, 0x11, 0x22, 0x33, 0x44, 0x55]).toString('base64url'), said: /damaged \(it does not unpack\)/},
        {name: 'foreign', url: linkOf('<html>hello</html>\n'), said: /^This link holds no SkyRake recording\.$/},
        {name: 'a recording the game refuses', url: linkOf('# skyrake recording\n# seed x\n'),
         said: /^This link's recording cannot be played: skyrake: recording \/watched\.rec, line 2: /, plays: true},
    ];
    for (const c of cases) {
        const game = await openGame({width: 900, height: 560}, {url: c.url});
        const {page} = game;
        await support.waitFor(page, `!document.getElementById('link-fault').hidden`, `${c.name}: the message`, 120);
        const text = await page.$eval('#link-fault-text', (e) => e.textContent);
        if (!c.said.test(text) || text.includes('\n'))
            fail(`${c.name}: the page says "${text}"`);
        if (await page.$eval('#link-new', (e) => e.hidden || e.offsetParent === null))
            fail(`${c.name}: no new game is offered`);
        if (!c.plays && (await presents(page)) !== 0)
            fail(`${c.name}: the game started anyway`);
        if (c.name === 'foreign') {
            await shot(page, 'link-fault.png');
            await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#link-new')]);
            if (page.url() !== site.url)
                fail(`a new game goes to ${page.url()}`);
            await waitForPresent(page, 3);
        }
        await page.close();
    }
    return `${cases.length} links, each named in one line, and a new game from the offer`;
});

// ---------------------------------------------------------------------------------------------
// The view never jumps; the viewer on a phone on its side; a link given to an open tab.

// A recording made by the native runner: its text, file and trace.
function nativeRecording(name, ticks, seed) {
    const keys = path.join(work, `${name}.keys`), rec = path.join(work, `${name}.rec`);
    fs.writeFileSync(keys, busyKeys(ticks));
    const made = support.runProgram(path.join(options.native, 'skyrake-run'),
        ['--data', path.join(options.native, 'data'), '--ticks', String(ticks), '--seed', String(seed),
         '--keys', keys, '--record', rec]);
    if (made.status !== 0)
        fail(`skyrake-run --record ended with ${made.status}: ${made.err}`);
    return {file: rec, text: fs.readFileSync(rec, 'utf8'), ticks, trace: replayNative(rec).trace};
}

async function boxOf(page, selector) {
    return page.$eval(selector, (e) => { const r = e.getBoundingClientRect(); return {x: r.x, y: r.y, w: r.width, h: r.height}; });
}

const boxText = (b) => `${b.x.toFixed(1)} ${b.y.toFixed(1)} ${b.w.toFixed(1)} x ${b.h.toFixed(1)}`;

checkAll('nothing the page says or offers moves or resizes the view, at every layout; a message goes ' +
         'once it is no longer true; a visit stores a scaling only once the player chose one', async () => {
    const table = [];
    for (const l of LAYOUTS) {
        const game = await openGame({width: l.width, height: l.height, isMobile: l.touch, hasTouch: l.touch},
                                    {beforeLoad: (p) => p.evaluateOnNewDocument(() => window.localStorage.clear())});
        const {page} = game;
        await waitForPresent(page, 30);
        const row = [];
        let first = null;
        const said = () => page.$eval('#status', (e) => e.textContent);
        const look = async (what) => {
            const view = await boxOf(page, '#view');
            row.push(`${what} ${view.w.toFixed(0)}x${view.h.toFixed(0)}`);
            if (first === null)
                first = view;
            else if (Math.max(Math.abs(view.x - first.x), Math.abs(view.y - first.y),
                              Math.abs(view.w - first.w), Math.abs(view.h - first.h)) > 0.5)
                fail(`${l.name} (${l.width} x ${l.height}): ${what}: the view is at ${boxText(view)}, ` +
                     `it was at ${boxText(first)} (status "${await said()}")`);
        };
        await look('prompt');
        await page.click('#prompt');
        await support.waitFor(page, `document.getElementById('prompt').hidden`, `${l.name}: the prompt going`, 60);
        await look('played');
        await page.keyboard.press('F12');
        await support.waitFor(page, `/^Screenshot: /.test(document.getElementById('status').textContent)`,
                              `${l.name}: the screenshot's line`, 60);
        await look('screenshot said');
        await waitForPresent(page, INTRO_LAST_PRESENT + 20);
        await page.click('#save');
        // The game may end and its recording come down before the line is read: the line
        // then says so already.
        const ending = await said();
        if (ending !== 'Ending the game; the recording is saved next.' &&
            !/^The recording: skyrake-\d{8}-\d{6}\.rec, in the browser's downloads\.$/.test(ending))
            fail(`${l.name}: the page says "${ending}" as the game is ended`);
        await look('ending said');
        await endAndDownload(game);
        await support.waitFor(page, `!document.getElementById('share').hidden`, `${l.name}: the share button`, 60);
        await look('share offered');
        const saved = await said();
        if (!/^The recording: skyrake-\d{8}-\d{6}\.rec, in the browser's downloads\.$/.test(saved))
            fail(`${l.name}: once the recording is downloaded the page says "${saved}"`);
        await page.click('#share');
        await support.waitFor(page, `document.getElementById('share-link').value !== ''`, `${l.name}: the link`, 60);
        await look('link shown');
        if (l.name === 'desktop')
            await shot(page, 'bar-at-the-end.png');
        // Only what the player chose is kept: nothing yet, then the scaling switched once.
        const kept = await page.evaluate(() => window.localStorage.getItem('skyrake.scale'));
        if (kept !== null)
            fail(`${l.name}: a visit that chose no scaling stored skyrake.scale=${kept}`);
        await page.click('#scale');
        const chosen = await page.evaluate(() => [window.localStorage.getItem('skyrake.scale'),
                                                  document.getElementById('stage').getAttribute('data-scale')]);
        if (chosen[0] !== chosen[1])
            fail(`${l.name}: the scaling chosen is ${chosen[1]}, the one stored ${chosen[0]}`);
        if (game.problems.length > 0)
            fail(game.problems.join('\n'));
        await page.close();
        table.push(`${l.name}: ${row.join(', ')}`);
    }
    return table.join('; ');
});

// The ticks a recording watched shows are the recording's own: nothing of the game's drawn over
// them, as the native replay's trace says.
async function expectWholePicture(page, trace, where) {
    const now = await viewerStatus(page);
    const line = trace.ticks[now.tick - 1];
    if (!line || now.crc !== line.view)
        fail(`${where}: at tick ${now.tick} the page shows view ${now.crc}, the recording's tick is ${line ? line.view : 'none'}`);
    return now.tick;
}

checkAll('a recording watched on a phone on its side: the picture whole and in proportion, the seek bar and ' +
         'the buttons on the screen beside it, none over it', async () => {
    const recording = nativeRecording('sideways', 3000, 77);
    const link = linkOf(recording.text);
    const seen = [];
    for (const [width, height] of [[844, 390], [932, 430], [740, 360]]) {
        const where = `${width} x ${height}`;
        const game = await openGame({width, height, hasTouch: true},
                                    {url: link, beforeLoad: (p) => p.evaluateOnNewDocument(() => window.localStorage.clear())});
        const {page} = game;
        try {
            await waitForPresent(page, 3);
            await waitForViewer(page, 's(7) === 1 && s(0) > 30', `${where}: the viewer playing`);
        } finally {
            await shot(page, `viewer-side-${width}x${height}.png`);
        }
        const view = await boxOf(page, '#view');
        if (!(view.w > 0 && view.h > 0) || Math.abs(view.w / view.h - 4 / 3) > 0.01)
            fail(`${where}: the picture is ${boxText(view)}, not 4:3`);
        if (view.x < -0.5 || view.y < -0.5 || view.x + view.w > width + 0.5 || view.y + view.h > height + 0.5)
            fail(`${where}: the picture (${boxText(view)}) is not whole on the screen`);
        const parts = await page.$$eval('#seek, #viewer-buttons button, #buttons button:not([hidden])', (all) =>
            all.map((e) => { const r = e.getBoundingClientRect(); return {id: e.id || e.textContent, x: r.x, y: r.y, w: r.width, h: r.height}; }));
        for (const b of parts) {
            if (!(b.w > 20 && b.h > 20) || b.x < 0 || b.y < 0 || b.x + b.w > width + 0.5 || b.y + b.h > height + 0.5)
                fail(`${where}: ${b.id} is at ${boxText(b)}, not whole on the screen`);
            if (b.x < view.x + view.w && view.x < b.x + b.w && b.y < view.y + view.h && view.y < b.y + b.h)
                fail(`${where}: ${b.id} (${boxText(b)}) lies over the picture (${boxText(view)})`);
        }
        // The buttons work from a finger: pause, then a step, and the picture is the recording's.
        await page.tap('#viewer-pause');
        await waitForViewer(page, 's(4) === 1', `${where}: the pause`);
        const paused = (await viewerStatus(page)).tick;
        await page.tap('[data-viewer="step"]');
        await waitForViewer(page, `s(0) === ${paused + 1}`, `${where}: a step`);
        const tick = await expectWholePicture(page, recording.trace, where);
        if (game.problems.length > 0)
            fail(game.problems.join('\n'));
        await page.close();
        seen.push(`${where}: picture ${view.w.toFixed(0)}x${view.h.toFixed(0)}, ${parts.length} controls beside it, tick ${tick} as recorded`);
    }
    return seen.join('; ');
});

// The page loads itself again for a link given to it; the old document is gone once the new
// one has loaded.
async function waitForNewDocument(page, what) {
    const deadline = Date.now() + 120000;
    for (;;) {
        try {
            if (await page.evaluate(() => window.skyrakeOldDocument !== true && document.readyState === 'complete'))
                return;
        } catch (e) {
            // the document was being replaced
        }
        if (Date.now() > deadline)
            fail(`${what}: the page did not load the link`);
        await sleep(100);
    }
}

checkAll('a link given to an open tab plays as a fresh tab would; a damaged one says so', async () => {
    const first = nativeRecording('pasted-a', 2400, 31), second = nativeRecording('pasted-b', 1800, 32);
    const hashOf = (link) => link.slice(link.indexOf('#'));
    const steps = [
        {name: 'a recording, given to a game being played', hash: hashOf(linkOf(first.text)), recording: first},
        {name: 'another recording, given to the viewer', hash: hashOf(linkOf(second.text)), recording: second},
        {name: 'a damaged link', hash: SHARE_PREFIX + 'ab!cd', said: /^This link's recording is damaged \(it is not in the link's alphabet\): it cannot be played\.$/},
        {name: 'a recording again, after the damaged one', hash: hashOf(linkOf(first.text)), recording: first, only: true},
    ];
    const game = await openGame({width: 1000, height: 640});
    const {page} = game;
    await waitForPresent(page, 30);
    const notes = [];
    for (const step of steps) {
        await page.evaluate((hash) => { window.skyrakeOldDocument = true; window.location.hash = hash; }, step.hash);
        await waitForNewDocument(page, step.name);
        if (step.recording) {
            await waitForViewer(page, `s(7) === 1 && s(1) === ${step.recording.ticks} && s(0) > 10`, `${step.name}: the viewer playing`);
            if (step.only) {
                notes.push(`${step.name}: plays (${step.recording.ticks} ticks)`);
                continue;
            }
            await page.click('#viewer-pause');
            await waitForViewer(page, 's(4) === 1', `${step.name}: the pause`);
            const paused = (await viewerStatus(page)).tick;
            await page.click('[data-viewer="step"]');
            await waitForViewer(page, `s(0) === ${paused + 1}`, `${step.name}: a step`);
            const tick = await expectWholePicture(page, step.recording.trace, step.name);
            notes.push(`${step.name}: plays (${step.recording.ticks} ticks, tick ${tick} as recorded)`);
        } else {
            await support.waitFor(page, `!document.getElementById('link-fault').hidden`, `${step.name}: the message`, 120);
            const text = await page.$eval('#link-fault-text', (e) => e.textContent);
            if (!step.said.test(text))
                fail(`${step.name}: the page says "${text}"`);
            notes.push(`${step.name}: "${text}"`);
        }
    }
    if (game.problems.length > 0)
        fail(game.problems.join('\n'));
    await page.close();
    return notes.join('; ');
});

// The page offline and its new versions: a copy of the site of its own, on a server of its own
// (another origin: no other check meets its worker, nor it theirs), changed between visits as a
// new version is.

// The files the worker of SITE_DIR keeps: {version, files: [{path, sha256}]}.
function workerList(siteDir) {
    const text = fs.readFileSync(path.join(siteDir, 'sw.js'), 'utf8');
    const match = /const SITE = (\{.*?\});\n/.exec(text);
    if (!match)
        fail(`${siteDir}/sw.js holds no list of the site`);
    return JSON.parse(match[1]);
}

// What the worker's caches hold: {name: {path: sha256}} for each of the site's caches.
async function cachedSite(page) {
    return page.evaluate(async () => {
        const out = {};
        const scope = (await navigator.serviceWorker.ready).scope;
        for (const name of await caches.keys()) {
            out[name] = {};
            const cache = await caches.open(name);
            for (const request of await cache.keys()) {
                const body = await (await cache.match(request)).arrayBuffer();
                out[name][request.url.slice(scope.length)] = Array.from(
                    new Uint8Array(await crypto.subtle.digest('SHA-256', body)),
                    (b) => b.toString(16).padStart(2, '0')).join('');
            }
        }
        return out;
    });
}

// The caches hold one version, whole: LIST's files, each its own bytes, and nothing else.
async function expectOneWholeVersion(page, list, what) {
    const cached = await cachedSite(page);
    const names = Object.keys(cached);
    if (names.length !== 1 || names[0] !== `skyrake-${list.version}`)
        fail(`${what}: the caches are ${JSON.stringify(names)}, not skyrake-${list.version} alone`);
    const want = Object.fromEntries(list.files.map((f) => [f.path, f.sha256]));
    const got = cached[names[0]];
    for (const p of new Set([...Object.keys(want), ...Object.keys(got)]))
        if (want[p] !== got[p])
            fail(`${what}: ${p} is ${got[p] ? 'another version\'s' : 'missing'}${want[p] ? '' : ' (not the site\'s)'}`);
}

// A new version of the site copy: MARK in the page and its style, the worker's list written again.
function newVersion(siteDir, mark) {
    fs.appendFileSync(path.join(siteDir, 'index.html'), `<!-- ${mark} -->\n`);
    fs.appendFileSync(path.join(siteDir, 'page.css'), `/* ${mark} */\n`);
    const made = support.runProgram(process.execPath, [path.join(__dirname, '../../../platform/web/site_worker.js'),
        siteDir, path.join(__dirname, '../../../platform/web/page/sw.js'), path.join(siteDir, 'sw.js')]);
    if (made.status !== 0)
        fail(`site_worker.js ended with ${made.status}: ${made.err}`);
    return workerList(siteDir);
}

async function pageMark(page) {
    return page.evaluate(async () => {
        const html = new XMLSerializer().serializeToString(document);
        const css = await (await fetch('page.css')).text();
        const mark = (t) => { const all = t.match(/version-\d/g); return all ? all[all.length - 1] : 'the first'; };
        return {html: mark(html), css: mark(css)};
    });
}

checkAll('once visited, the page plays offline, a shared link too; a new version is said, and ' +
      'taken whole; a version that does not arrive whole leaves the one before in place', async () => {
    const copy = path.join(work, 'offline-site');
    fs.cpSync(options.site, copy, {recursive: true});
    const served = await support.serveSite(copy, '/offline/');
    // The browser's own profile: a page in a private one can never be installed.
    const context = browser.defaultBrowserContext();
    const open = async (url, offline = false) => {
        const page = await context.newPage();
        await page.setViewport({width: 1000, height: 600});
        await page.setOfflineMode(offline);
        const problems = [];
        page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
        page.on('console', (m) => { if (m.type() === 'error') problems.push(`console error: ${m.text()}`); });
        await support.watchPresents(page);
        await page.goto(url, {waitUntil: 'load'});
        page.skyrakeProblems = problems;
        return page;
    };
    const notes = [];
    try {
        const first = workerList(copy);
        // The first visit: the worker takes the whole site.
        let page = await open(served.url);
        await support.waitFor(page, 'navigator.serviceWorker.controller !== null', 'the worker in control', 120);
        await waitForPresent(page, 3);
        await expectOneWholeVersion(page, first, 'after the first visit');
        // The browser's own judgement: the manifest as it read it, and nothing that keeps the
        // page from being installed.
        const cdp = await page.createCDPSession();
        const manifest = await cdp.send('Page.getAppManifest');
        if (manifest.errors.length > 0 || !manifest.url.endsWith('/manifest.webmanifest'))
            fail(`the manifest (${manifest.url}): ${JSON.stringify(manifest.errors)}`);
        const read = JSON.parse(manifest.data);
        if (read.display !== 'fullscreen' || read.orientation !== 'landscape' ||
            !['192x192', '512x512'].every((size) => read.icons.some((i) => i.sizes === size)))
            fail(`the manifest says ${manifest.data}`);
        const installable = await cdp.send('Page.getInstallabilityErrors');
        if (installable.installabilityErrors.length > 0)
            fail(`not installable: ${JSON.stringify(installable.installabilityErrors)}`);
        await cdp.detach();
        notes.push('installable (the manifest read without an error, icons of 192 and 512)');
        // No network: the page, reloaded, plays its game through the intro.
        await page.setOfflineMode(true);
        await page.reload({waitUntil: 'load'});
        await waitForPresent(page, INTRO_LAST_PRESENT + 30);
        if (page.skyrakeProblems.length > 0)
            fail(`offline: ${page.skyrakeProblems.join('; ')}`);
        // A shared link, opened offline, plays in the viewer.
        const rec = path.join(work, 'offline.rec');
        const made = support.runProgram(path.join(options.native, 'skyrake-run'),
            ['--data', path.join(options.native, 'data'), '--ticks', '600', '--seed', '77', '--record', rec]);
        if (made.status !== 0)
            fail(`skyrake-run --record ended with ${made.status}: ${made.err}`);
        const link = served.url + linkOf(fs.readFileSync(rec, 'utf8')).slice(site.url.length);
        await page.close();
        page = await open(link, true);
        await waitForPresent(page, 3);
        await waitForViewer(page, 's(7) === 1 && s(0) > 30', 'the shared link playing offline');
        notes.push(`offline: the game through present ${INTRO_LAST_PRESENT + 30}, a shared link in the viewer`);
        await page.close();

        // A new version that does not arrive whole: its list names a page.css the server does
        // not have. The version before stays, whole, and nothing is offered.
        const oldCss = fs.readFileSync(path.join(copy, 'page.css'));
        const broken = newVersion(copy, 'version-2');
        fs.writeFileSync(path.join(copy, 'page.css'), oldCss);
        page = await open(served.url);
        await support.waitFor(page, 'navigator.serviceWorker.controller !== null', 'the worker in control', 120);
        const tried = await page.evaluate(async () => {
            const r = await navigator.serviceWorker.getRegistration();
            try { await r.update(); } catch (e) { return 'refused: ' + e.message; }
            for (let i = 0; i < 200 && r.installing; ++i)
                await new Promise((done) => setTimeout(done, 50));
            return r.waiting ? 'waiting' : 'nothing waits';
        });
        if (tried === 'waiting')
            fail('a version with another version\'s page.css was taken');
        await expectOneWholeVersion(page, first, 'after a version that did not arrive whole');
        if (await page.$('#new-version'))
            fail('a new version is offered that never arrived');
        notes.push(`a version with one file of the version before: ${tried}, the first one kept whole`);
        await page.close();

        // The whole new version: the visit after it shows the first one and says a new one is
        // ready; its button reloads the page into the new one, every file of it.
        fs.appendFileSync(path.join(copy, 'page.css'), '/* version-2 */\n');
        const second = newVersion(copy, 'version-3');
        if (second.version === broken.version || second.version === first.version)
            fail('the changed site has the version of another');
        page = await open(served.url);
        await support.waitFor(page, 'document.getElementById("new-version") !== null', 'the new version said', 120);
        const before = await pageMark(page);
        if (before.html !== 'the first' || before.css !== 'the first')
            fail(`before the reload the page is of versions ${JSON.stringify(before)}`);
        await shot(page, 'new-version.png');
        await Promise.all([page.waitForNavigation({waitUntil: 'load'}), page.click('#new-version')]);
        await waitForPresent(page, 3);
        const after = await pageMark(page);
        if (after.html !== 'version-3' || after.css !== 'version-3')
            fail(`after the reload the page is of versions ${JSON.stringify(after)}`);
        await expectOneWholeVersion(page, second, 'after the new version');
        if (page.skyrakeProblems.length > 0)
            fail(page.skyrakeProblems.join('; '));
        notes.push(`the new version said, then taken whole (${second.files.length} files), the first one gone`);
        await page.close();
    } finally {
        await served.close();
    }
    return notes.join('; ');
});

async function main() {
    options = support.parseOptions(process.argv.slice(2), ['site', 'native', 'node-run', 'shots']);
    for (const f of [path.join(options.site, 'index.html'), path.join(options.native, 'skyrake-run'),
                     path.join(options.native, 'data', 'SR.LEV'), options['node-run']])
        if (!fs.existsSync(f))
            fail(`${f} is missing: build it first (bash scripts/web.sh --build-only)`);
    work = fs.mkdtempSync(path.join(os.tmpdir(), 'skyrake-page-'));
    fs.rmSync(options.shots, {recursive: true, force: true});
    browser = await support.launchBrowser();
    // A path of its own, deeper than the server's root: the site works under any path.
    site = await support.serveSite(options.site, '/games/sky-rake/play/');
    let failed = 0;
    for (const c of checks) {
        const started = Date.now();
        try {
            const note = await c.run();
            console.log(`ok   ${c.name} (${((Date.now() - started) / 1000).toFixed(1)} s): ${note}`);
        } catch (e) {
            ++failed;
            console.log(`FAIL ${c.name}:\n     ${String(e.message).split('\n').join('\n     ')}`);
        }
        results.push(c.name);
    }
    await browser.close();
    await site.close();
    if (failed === 0)
        fs.rmSync(work, {recursive: true, force: true});
    else
        console.log(`(the failing checks' files are in ${work})`);
    console.log(`${checks.length - failed} of ${checks.length} page checks passed; screenshots in ${options.shots}`);
    process.exit(failed === 0 ? 0 : 1);
}

main().catch((e) => {
    console.error(`page_test.js: ${e.message}`);
    process.exit(1);
});
