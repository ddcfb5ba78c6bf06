// page.js -- the page around the game: its data, the scaling of the view, the focus prompt,
// the touch controls, the screenshot, the recording and the game's messages.
//
// The game itself (skyrake.js and skyrake.wasm, loaded below) draws into the canvas, reads
// the keyboard and the gamepads and keeps its own pace. Every address here is relative to the
// page, so the site works from any static server under any path.
'use strict';

(function () {
    var DATA_FILES = ['SR.LEV', 'SR.BMP', 'SR.PCX', 'SR1.PCX'];
    var DATA_DIR = '/game';            // the game's current directory
    var RECORDING = '/skyrake.rec';    // the game records itself here as it plays
    var MODES = ['stretch', 'aspect', 'integer'];
    var VIEW_WIDTH = 320, VIEW_HEIGHT = 200;
    var INTRO_LAST_PRESENT = 214;     // presents 3 to 214 are the intro's

    var stage = document.getElementById('stage');
    var canvas = document.getElementById('view');
    var prompt = document.getElementById('prompt');
    var scaleButton = document.getElementById('scale');
    var statusLine = document.getElementById('status');

    // ------------------------------------------------------------------------------------
    // Scaling: the canvas is 320 x 200; the page sizes it as the desktop's window does.

    // A touch screen starts in aspect: a phone held upright would stretch the view far out of
    // its shape. A mode the player chose is kept.
    var touchScreen = !!(window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
    var scale = touchScreen ? 'aspect' : 'stretch';
    try {
        var kept = window.localStorage.getItem('skyrake.scale');
        if (MODES.indexOf(kept) >= 0)
            scale = kept;
    } catch (e) { /* no storage: the default */ }

    // The largest rectangle of shape sw : sh inside w x h, at least 1 x 1 (in device pixels).
    function fitShape(w, h, sw, sh) {
        var width = w, height = h;
        if (w * sh > h * sw)
            width = Math.floor(h * sw / sh);
        else
            height = Math.floor(w * sh / sw);
        return [Math.max(width, 1), Math.max(height, 1)];
    }

    // The widest and the narrowest shape the view is ever shown in: 17:10 and 5:4.
    var WIDEST = [17, 10], NARROWEST = [5, 4];

    // Where the view goes in an area of w x h device pixels, in each mode. Stretch fills the
    // area, but never past the shapes above: a page can be far wider or taller than a window.
    function viewSize(mode, w, h) {
        if (w <= 0 || h <= 0)
            return [w, h];
        if (mode === 'stretch') {
            if (w * WIDEST[1] > h * WIDEST[0])
                return fitShape(w, h, WIDEST[0], WIDEST[1]);
            if (w * NARROWEST[1] < h * NARROWEST[0])
                return fitShape(w, h, NARROWEST[0], NARROWEST[1]);
            return [w, h];
        }
        if (mode === 'aspect')
            return fitShape(w, h, 4, 3);      // the view was made for a 4:3 screen
        var factor = Math.min(Math.floor(w / VIEW_WIDTH), Math.floor(h / VIEW_HEIGHT));
        if (factor < 1)
            return fitShape(w, h, VIEW_WIDTH, VIEW_HEIGHT);
        return [VIEW_WIDTH * factor, VIEW_HEIGHT * factor];
    }

    function layout() {
        var ratio = window.devicePixelRatio || 1;
        var box = stage.getBoundingClientRect();
        var w = Math.floor(box.width * ratio), h = Math.floor(box.height * ratio);
        var size = viewSize(scale, w, h);
        canvas.style.width = (size[0] / ratio) + 'px';
        canvas.style.height = (size[1] / ratio) + 'px';
        canvas.style.left = (Math.floor((w - size[0]) / 2) / ratio) + 'px';
        // Upright, the view sits at the top of the stage and the touch controls below it.
        var top = stage.getAttribute('data-upright') === 'yes' && !document.fullscreenElement
            ? 0 : Math.floor((h - size[1]) / 2);
        canvas.style.top = (top / ratio) + 'px';
    }

    function setScale(mode) {
        scale = mode;
        stage.setAttribute('data-scale', mode);
        scaleButton.textContent = 'Scaling: ' + mode;
        try { window.localStorage.setItem('skyrake.scale', mode); } catch (e) { /* kept for now only */ }
        layout();
    }

    function nextScale() {
        setScale(MODES[(MODES.indexOf(scale) + 1) % MODES.length]);
    }

    // Upright (a phone or a tablet held so): the page's own rule in page.css says so too.
    var upright = window.matchMedia ? window.matchMedia('(orientation: portrait) and (max-width: 900px)') : null;
    function setUpright() {
        stage.setAttribute('data-upright', upright && upright.matches ? 'yes' : 'no');
        layout();
    }
    if (upright && upright.addEventListener)
        upright.addEventListener('change', setUpright);
    setUpright();

    new ResizeObserver(layout).observe(stage);
    window.addEventListener('resize', layout);
    setScale(scale);

    // ------------------------------------------------------------------------------------
    // The focus prompt: until the page has the keyboard and a first key or touch came. It
    // lies in the bar, beside the view, so that it hides nothing of the opening picture and
    // the intro.

    var played = false, over = false;     // over: the game ended, or showed its message
    function showPrompt(show) {
        prompt.hidden = !show || over;
    }
    function started() {
        played = true;
        showPrompt(false);
    }
    prompt.addEventListener('pointerdown', function () {
        window.focus();
        started();
    });
    window.addEventListener('keydown', started, true);
    window.addEventListener('focus', function () { showPrompt(!played); });
    window.addEventListener('blur', function () { showPrompt(true); });
    showPrompt(true);

    // ------------------------------------------------------------------------------------
    // The page's keys (each still reaches the game as the key it is)

    window.addEventListener('keydown', function (e) {
        if (e.code === 'F10' && !e.repeat) {
            e.preventDefault();               // F10 would open the browser's menu
            nextScale();
        }
    });

    // ------------------------------------------------------------------------------------
    // Buttons

    function fileTime() {
        var d = new Date();
        function two(n) { return (n < 10 ? '0' : '') + n; }
        return d.getFullYear() + two(d.getMonth() + 1) + two(d.getDate()) + '-' +
               two(d.getHours()) + two(d.getMinutes()) + two(d.getSeconds());
    }

    function download(blob, name) {
        var link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = name;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function () { URL.revokeObjectURL(link.href); }, 10000);
    }

    function button(id, action) {
        var b = document.getElementById(id);
        b.addEventListener('click', function (e) {
            action(e);
            b.blur();                         // the keys go back to the game
        });
        return b;
    }

    button('menu', function () {
        if (Module.calledRun && Module._web_menu_button)
            Module._web_menu_button();
    });
    button('scale', nextScale);
    button('fullscreen', function () {
        if (Module.calledRun && Module._web_toggle_fullscreen)
            Module._web_toggle_fullscreen();
    });
    button('screenshot', function () {
        canvas.toBlob(function (blob) {
            if (blob)
                download(blob, 'skyrake-' + fileTime() + '.png');
        }, 'image/png');
    });
    var saveButton = button('save', function () {
        if (ended)
            saveRecording();
        else if (Module.calledRun) {
            wantRecording = true;
            // The game ends as at a window's close; during its intro, only once the intro is
            // over (as designed), so the page says at once what will happen.
            statusLine.textContent = presentsSeen <= INTRO_LAST_PRESENT
                ? 'The game ends when its intro is over; the recording is saved then.'
                : 'Ending the game; the recording is saved next.';
            Module._web_close();
        }
    });
    button('again', function () { window.location.reload(); });

    var ended = false, wantRecording = false;
    var presentsSeen = 0;

    function recordingText() {
        try {
            return Module.FS.readFile(RECORDING, {encoding: 'utf8'});
        } catch (e) {
            return '';
        }
    }

    function saveRecording() {
        var text = recordingText();
        if (text === '') {
            statusLine.textContent = 'No recording: the game did not get to play.';
            return;
        }
        download(new Blob([text], {type: 'text/plain'}), 'skyrake-' + fileTime() + '.rec');
    }

    // ------------------------------------------------------------------------------------
    // Touch controls: each control is a key while any finger is on it; a touch on the view
    // itself is "any key". Fingers may slide from one control to another.

    var touchPanel = document.getElementById('touch');
    var ANY = 5, CONTROLS = 6;
    var held = [];
    for (var c = 0; c < CONTROLS; ++c)
        held.push(false);

    function controlAt(x, y) {
        var element = document.elementFromPoint(x, y);
        while (element && element !== stage) {
            if (element.hasAttribute && element.hasAttribute('data-control'))
                return Number(element.getAttribute('data-control'));
            element = element.parentElement;
        }
        return element === stage ? ANY : -1;
    }

    function touches(e) {
        e.preventDefault();                   // no scrolling, zooming or mouse events
        if (touchPanel.hidden)
            showTouch();                      // a touch screen: show the controls from now on
        started();
        var now = [];
        for (var i = 0; i < CONTROLS; ++i)
            now.push(false);
        for (var t = 0; t < e.touches.length; ++t) {
            var control = controlAt(e.touches[t].clientX, e.touches[t].clientY);
            if (control >= 0)
                now[control] = true;
        }
        for (var k = 0; k < CONTROLS; ++k) {
            if (now[k] !== held[k]) {
                held[k] = now[k];
                var element = touchPanel.querySelector('[data-control="' + k + '"]');
                if (element)
                    element.classList.toggle('held', now[k]);
                if (Module.calledRun)
                    Module._web_touch(k, now[k] ? 1 : 0);
            }
        }
    }
    ['touchstart', 'touchmove', 'touchend', 'touchcancel'].forEach(function (type) {
        stage.addEventListener(type, touches, {passive: false});
    });
    function showTouch() {
        touchPanel.hidden = false;
        document.body.classList.add('touch');
        layout();
    }
    if (touchScreen)
        showTouch();

    // ------------------------------------------------------------------------------------
    // The game's messages and its end

    function showMessage(text, caption) {
        document.getElementById('message-caption').textContent = caption;
        document.getElementById('message-text').textContent = text;
        document.getElementById('message').hidden = false;
        over = true;
        showPrompt(false);
    }

    function gameEnded(status) {
        ended = true;
        over = true;
        showPrompt(false);
        saveButton.textContent = 'Save the recording';
        saveButton.hidden = recordingText() === '';    // a game that never got to play
        if (status === 0)
            document.getElementById('ended').hidden = false;
        if (wantRecording)
            saveRecording();
    }

    // ------------------------------------------------------------------------------------
    // The game: its data first, fetched while the game's code loads

    var data = Promise.all(DATA_FILES.map(function (name) {
        // A file that is not there stays missing, as on the desktop: the game decides.
        return fetch('data/' + name).then(function (response) {
            return response.ok ? response.arrayBuffer() : null;
        }, function () { return null; });
    }));

    var Module = window.Module = Object.assign(window.Module || {}, {
        canvas: canvas,
        arguments: ['--data', DATA_DIR, '--record', RECORDING],
        preRun: [function () {
            Module.addRunDependency('data');
            data.then(function (contents) {
                Module.FS.mkdir(DATA_DIR);
                contents.forEach(function (bytes, i) {
                    if (bytes)
                        Module.FS.writeFile(DATA_DIR + '/' + DATA_FILES[i], new Uint8Array(bytes));
                });
                Module.removeRunDependency('data');
            });
        }],
        onmessage: showMessage,
        onpresent: (function (watched) {
            return function (number) {
                presentsSeen = number;
                if (watched)
                    watched.apply(this, arguments);
            };
        })(window.Module && window.Module.onpresent),
        onExit: gameEnded,
        onAbort: function (what) {
            showMessage('The game stopped: ' + what, 'SkyRake');
        },
    });

    var script = document.createElement('script');
    script.src = 'skyrake.js';
    script.async = true;
    document.body.appendChild(script);
})();
