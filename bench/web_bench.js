// web_bench.js -- the page's figures in headless Chromium: what a visit transfers, how soon the
// opening picture shows, and the page's script time while the game plays at 60 presents a second
//
//   node web_bench.js SITE_DIR [SECONDS]
//
// Serves SITE_DIR with gzip from our own server and loads it fresh (no cache). Prints one line
// "name=value ..." for bench/web.sh:
//   transfer_bytes   what the browser received for the page and everything it loaded
//   files            how many files that was
//   first_frame_ms   from the start of the navigation to the first present (the opening picture)
//   rate             presents a second while measured
//   script_share     script time (Chrome's ScriptDuration) over wall time while measured
//   task_share       all of the renderer's main-thread work over wall time, the same span
'use strict';

const path = require('path');
const support = require(path.join(__dirname, '..', 'tests', 'platform', 'web', 'page_support.js'));

const INTRO_LAST_PRESENT = 214;

async function main() {
    const [site, secondsText] = process.argv.slice(2);
    if (!site)
        throw new Error('usage: node web_bench.js SITE_DIR [SECONDS]');
    const seconds = Number(secondsText || 10);
    const browser = await support.launchBrowser();
    const served = await support.serveSite(site, '/skyrake/');
    const page = await browser.newPage();
    await page.setViewport({width: 1000, height: 600});
    await page.setCacheEnabled(false);
    // Only the count and the time of the first present: the watch itself costs next to nothing.
    await page.evaluateOnNewDocument(() => {
        window.skyrakeCount = {presents: 0, first: 0};
        window.Module = {
            onpresent(number) {
                window.skyrakeCount.presents = number;
                if (number === 1)
                    window.skyrakeCount.first = performance.now();
            },
        };
    });
    const cdp = await page.createCDPSession();
    await cdp.send('Performance.enable');
    let transfer = 0, files = 0;
    cdp.on('Network.loadingFinished', (e) => { transfer += e.encodedDataLength; ++files; });
    await cdp.send('Network.enable');
    await page.goto(served.url, {waitUntil: 'load'});
    await page.waitForFunction(`window.skyrakeCount.presents >= ${INTRO_LAST_PRESENT + 60}`,
                               {timeout: 60000, polling: 100});
    const metric = async () => {
        const {metrics} = await cdp.send('Performance.getMetrics');
        const get = (name) => metrics.find((m) => m.name === name).value;
        return {script: get('ScriptDuration'), task: get('TaskDuration'), time: get('Timestamp'),
                presents: await page.evaluate(() => window.skyrakeCount.presents)};
    };
    const before = await metric();
    await new Promise((resolve) => setTimeout(resolve, seconds * 1000));
    const after = await metric();
    const wall = after.time - before.time;
    const firstFrame = await page.evaluate(() => window.skyrakeCount.first);
    console.log([`transfer_bytes=${transfer}`, `files=${files}`,
                 `first_frame_ms=${firstFrame.toFixed(0)}`,
                 `rate=${((after.presents - before.presents) / wall).toFixed(2)}`,
                 `script_share=${((after.script - before.script) / wall).toFixed(4)}`,
                 `task_share=${((after.task - before.task) / wall).toFixed(4)}`,
                 `seconds=${wall.toFixed(1)}`].join(' '));
    await browser.close();
    await served.close();
}

main().catch((e) => {
    console.error(`web_bench.js: ${e.message}`);
    process.exit(1);
});
