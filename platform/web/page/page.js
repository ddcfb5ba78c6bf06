// page.js -- the page around the game: its data, the scaling of the view and the settings the
// page keeps, the focus prompt, the touch controls, the screenshot, the recording and the
// game's messages.
//
// The game itself (skyrake.js and skyrake.wasm, loaded below) draws into the canvas, reads
// the keyboard and the gamepads and keeps its own pace. Every address here is relative to the
// page, so the site works from any static server under any path.
'use strict';

(function () {
    var DATA_FILES = ['SR.LEV', 'SR.BMP', 'SR.PCX', 'SR1.PCX'];
    var DATA_DIR = '/game';            // the game's current directory
    var RECORDING = '/skyrake.rec';    // the game records itself here as it plays
    var TRACE = '/skyrake.jsonl';      // its course, when asked (Module.courseTrace)
    var MODES = ['stretch', 'aspect', 'integer', 'sharp'];   // the order of the game's F10
    var VIEW_WIDTH = 320, VIEW_HEIGHT = 200;
    var INTRO_LAST_PRESENT = 214;     // presents 3 to 214 are the intro's

    var stage = document.getElementById('stage');
    var canvas = document.getElementById('view');
    var prompt = document.getElementById('prompt');
    var scaleButton = document.getElementById('scale');
    var statusLine = document.getElementById('status');

    // ------------------------------------------------------------------------------------
    // The settings the page keeps in its own storage, as the desktop keeps them in window.conf:
    // the scaling (skyrake.scale: a mode's name) and the pause when the page loses the focus
    // (skyrake.pause_unfocused: 1 or 0). A value that is not one of those (damaged, or left by
    // something else) counts as none: the default. Fullscreen is not kept: a browser opens it
    // only from a key or a click.

    function stored(name, values) {
        try {
            var value = window.localStorage.getItem(name);
            return values.indexOf(value) >= 0 ? value : null;
        } catch (e) {
            return null;                      // no storage: the default
        }
    }
    function store(name, value) {
        try { window.localStorage.setItem(name, value); } catch (e) { /* kept for now only */ }
    }

    // ------------------------------------------------------------------------------------
    // Scaling: the canvas is 320 x 200; the page sizes it as the desktop's window does.

    // A touch screen starts in aspect: a phone held upright would stretch the view far out of
    // its shape. A mode the player chose is kept.
    var touchScreen = !!(window.matchMedia && window.matchMedia('(pointer: coarse)').matches);
    var scale = stored('skyrake.scale', MODES) || (touchScreen ? 'aspect' : 'stretch');
    var pauseUnfocused = stored('skyrake.pause_unfocused', ['0', '1']) === '1';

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
        if (mode === 'aspect' || mode === 'sharp')
            return fitShape(w, h, 4, 3);      // the view was made for a 4:3 screen
        var factor = Math.min(Math.floor(w / VIEW_WIDTH), Math.floor(h / VIEW_HEIGHT));
        if (factor < 1)
            return fitShape(w, h, VIEW_WIDTH, VIEW_HEIGHT);
        return [VIEW_WIDTH * factor, VIEW_HEIGHT * factor];
    }

    // The canvas's own pixels: the view's, but in sharp the view enlarged the largest whole
    // number of times that fits its place (the game draws it so), which the browser then
    // smooths to the place (page.css), as the desktop's sharp mode does.
    function canvasFactor(mode, size) {
        if (mode !== 'sharp')
            return 1;
        return Math.max(1, Math.min(Math.floor(size[0] / VIEW_WIDTH), Math.floor(size[1] / VIEW_HEIGHT)));
    }

    // A canvas of the view's own size holding the picture shown now.
    function viewPicture() {
        if (canvas.width === VIEW_WIDTH && canvas.height === VIEW_HEIGHT)
            return canvas;
        var picture = document.createElement('canvas');
        picture.width = VIEW_WIDTH;
        picture.height = VIEW_HEIGHT;
        var context = picture.getContext('2d');
        context.imageSmoothingEnabled = false;
        context.drawImage(canvas, 0, 0, VIEW_WIDTH, VIEW_HEIGHT);
        return picture;
    }

    // The canvas made factor times the view, the picture on it kept (the menu holds the game:
    // no new frame comes to draw it again).
    function setCanvasFactor(factor) {
        if (canvas.width === VIEW_WIDTH * factor && canvas.height === VIEW_HEIGHT * factor)
            return;
        var picture = viewPicture();
        if (picture === canvas) {
            picture = document.createElement('canvas');
            picture.width = canvas.width;
            picture.height = canvas.height;
            picture.getContext('2d').drawImage(canvas, 0, 0);
        }
        canvas.width = VIEW_WIDTH * factor;
        canvas.height = VIEW_HEIGHT * factor;
        var context = canvas.getContext('2d', {alpha: false});
        context.imageSmoothingEnabled = false;
        context.drawImage(picture, 0, 0, canvas.width, canvas.height);
    }

    function layout() {
        var ratio = window.devicePixelRatio || 1;
        var box = stage.getBoundingClientRect();
        var w = Math.floor(box.width * ratio), h = Math.floor(box.height * ratio);
        var size = viewSize(scale, w, h);
        setCanvasFactor(canvasFactor(scale, size));
        canvas.style.width = (size[0] / ratio) + 'px';
        canvas.style.height = (size[1] / ratio) + 'px';
        canvas.style.left = (Math.floor((w - size[0]) / 2) / ratio) + 'px';
        // Upright, the view sits at the top of the stage and the touch controls below it.
        var top = stage.getAttribute('data-upright') === 'yes' && !document.fullscreenElement
            ? 0 : Math.floor((h - size[1]) / 2);
        canvas.style.top = (top / ratio) + 'px';
    }

    // chosen: the player chose it (the button, F10, the menu), so it is kept for the next
    // visit; the mode a visit starts in is only shown.
    function setScale(mode, chosen) {
        scale = mode;
        stage.setAttribute('data-scale', mode);
        scaleButton.textContent = 'Scaling: ' + mode;
        if (chosen)
            store('skyrake.scale', mode);
        layout();
    }

    function nextScale() {
        setScale(MODES[(MODES.indexOf(scale) + 1) % MODES.length], true);
    }

    function setPauseUnfocused(on) {
        pauseUnfocused = on;
        stage.setAttribute('data-pause-unfocused', on ? 'on' : 'off');
        store('skyrake.pause_unfocused', on ? '1' : '0');
    }

    // The game's menu shows and changes these (platform/web/web_window.cpp): the scaling as
    // its number in MODES, which is the game's order of them.
    var Module = window.Module = window.Module || {};
    Module.pageLook = {
        get: function () {
            return {scale: MODES.indexOf(scale), pauseUnfocused: pauseUnfocused};
        },
        set: function (mode, pause) {
            if (MODES[mode] && MODES[mode] !== scale)
                setScale(MODES[mode], true);
            if (pause !== pauseUnfocused)
                setPauseUnfocused(pause);
        },
    };
    stage.setAttribute('data-pause-unfocused', pauseUnfocused ? 'on' : 'off');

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
    setScale(scale, false);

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
        } else if (e.code === 'F12' && !e.shiftKey && !e.ctrlKey && !e.altKey && !e.metaKey) {
            e.preventDefault();               // F12 would open the browser's tools
            if (!e.repeat)
                screenshot();
        }
    });

    // ------------------------------------------------------------------------------------
    // The line said: one thing at a time, each said until it stops being true (say('') clears)

    function say(text) {
        statusLine.textContent = text;
        statusLine.title = text;
    }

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
    // The view as a PNG of its own size, 320 x 200, into the browser's downloads, named as on
    // the desktop (the menu's Screenshots page says so: platform/web/web_window.cpp).
    function screenshot() {
        var name = 'skyrake-' + fileTime() + '.png';
        viewPicture().toBlob(function (blob) {
            if (blob) {
                download(blob, name);
                say('Screenshot: ' + name + ', in the browser\'s downloads.');
            }
        }, 'image/png');
    }
    button('screenshot', screenshot);
    var saveButton = button('save', function () {
        if (ended)
            saveRecording();
        else if (Module.calledRun) {
            wantRecording = true;
            // The game ends as at a window's close; during its intro, only once the intro is
            // over (as designed), so the page says at once what will happen.
            say(presentsSeen <= INTRO_LAST_PRESENT
                ? 'The game ends when its intro is over; the recording is saved then.'
                : 'Ending the game; the recording is saved next.');
            Module._web_close();
        }
    });
    button('again', function () { window.location.reload(); });

    var ended = false, wantRecording = false;
    var presentsSeen = 0;

    function recordingText(file) {
        try {
            return Module.FS.readFile(file || RECORDING, {encoding: 'utf8'});
        } catch (e) {
            return '';
        }
    }
    // With Module.traceCourse set as the page loads: the game's course as skyrake --trace
    // writes it, once the game has ended (a check's, not a player's: some 17 KB a second).
    Module.courseTrace = function () {
        return recordingText(TRACE);
    };

    function saveRecording() {
        var text = recordingText();
        if (text === '') {
            say('No recording: the game did not get to play.');
            return;
        }
        var name = 'skyrake-' + fileTime() + '.rec';
        download(new Blob([text], {type: 'text/plain'}), name);
        say('The recording: ' + name + ', in the browser\'s downloads.');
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
        if (viewing)
            return;                           // the viewer's own buttons take the touches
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
        saveButton.classList.add('over');        // its name: "Save the recording" 
        saveButton.hidden = viewing || recordingText() === '';    // a game that never got to play
        shareButton.hidden = viewing || recordingText() === '';
        if (viewing && status !== 0)
            showLinkFault('This link\'s recording cannot be played: ' +
                          (gameErrors.length > 0 ? gameErrors[gameErrors.length - 1] : 'the game ended with status ' + status));
        if (status === 0 && !viewing)
            document.getElementById('ended').hidden = false;
        if (wantRecording)
            saveRecording();
    }


    // ------------------------------------------------------------------------------------
    // Shared games: the recording carried in the address's fragment (never sent to a server),
    // packed with deflate-raw and written in URL-safe base64; a recording opened or dropped
    // goes through the same link. Such a page plays the recording in the viewer.

    var SHARE_PREFIX = '#rec=';
    var WATCHED = '/watched.rec';              // the recording the viewer plays
    var MAX_RECORDING = 64 * 1024 * 1024;      // what the game reads of a recording at most
    var RECORDING_FIRST_LINE = '# skyrake recording\n';
    var viewing = location.hash.indexOf(SHARE_PREFIX) === 0;

    function toBase64Url(bytes) {
        var text = '';
        for (var i = 0; i < bytes.length; i += 0x8000)
            text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
        return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
    }

    function fromBase64Url(text) {
        if (!/^[A-Za-z0-9_-]*$/.test(text) || text.length % 4 === 1)
            throw new Error('it is not in the link\'s alphabet');
        var binary = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
        var bytes = new Uint8Array(binary.length);
        for (var i = 0; i < binary.length; ++i)
            bytes[i] = binary.charCodeAt(i);
        return bytes;
    }

    function pack(text) {
        var stream = new Blob([text]).stream().pipeThrough(new CompressionStream('deflate-raw'));
        return new Response(stream).arrayBuffer().then(function (b) { return new Uint8Array(b); });
    }

    // The text, or a failure; never more than a recording can hold.
    function unpack(bytes) {
        var reader = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw')).getReader();
        var parts = [], size = 0;
        function more() {
            return reader.read().then(function (r) {
                if (r.done)
                    return new Blob(parts).text();
                size += r.value.length;
                if (size > MAX_RECORDING) {
                    reader.cancel();
                    throw new Error('it unpacks to more than a recording holds');
                }
                parts.push(r.value);
                return more();
            });
        }
        return more().catch(function (e) {
            throw new Error(/recording holds/.test(e.message) ? e.message : 'it does not unpack');
        });
    }

    function linkTo(text) {
        return pack(text).then(function (bytes) {
            return location.href.split('#')[0] + SHARE_PREFIX + toBase64Url(bytes);
        });
    }

    // The recording in this page's address: null when there is none.
    function sharedRecording() {
        if (!viewing)
            return Promise.resolve(null);
        return Promise.resolve().then(function () {
            return unpack(fromBase64Url(location.hash.slice(SHARE_PREFIX.length)));
        }).then(function (text) {
            if (text.indexOf(RECORDING_FIRST_LINE) !== 0)
                throw new Error('foreign');
            return text;
        });
    }

    function showLinkFault(text) {
        document.getElementById('link-fault-text').textContent = text;
        document.getElementById('link-fault').hidden = false;
        document.getElementById('viewer').hidden = true;
        document.getElementById('save').hidden = true;
        over = true;
        showPrompt(false);
    }

    function linkFault(e) {
        showLinkFault(e.message === 'foreign'
            ? 'This link holds no SkyRake recording.'
            : 'This link\'s recording is damaged (' + e.message + '): it cannot be played.');
    }

    button('link-new', function () { window.location.href = location.href.split('#')[0]; });

    // A link given to this tab while it is open (pasted, or a file opened) is a new visit of
    // it: a recording plays, a damaged one is named, as when the tab opens with it. The page
    // runs one game for its life, so it loads itself again with the new address. A fragment
    // that is no recording, given to a game being played, leaves the game alone.
    function goTo(link) {
        if (link === location.href)
            window.location.reload();
        else
            window.location.href = link;      // the hashchange below loads the page again
    }
    window.addEventListener('hashchange', function () {
        if (viewing || location.hash.indexOf(SHARE_PREFIX) === 0)
            window.location.reload();
    });

    var shareButton = button('share', function () {
        var text = recordingText();
        if (text === '')
            return;
        linkTo(text).then(function (link) {
            var box = document.getElementById('share-box');
            var field = document.getElementById('share-link');
            var note = document.getElementById('share-note');
            field.value = link;
            say('');                          // the note beside the link says what is new
            box.hidden = false;
            note.textContent = note.title = 'The link (' + link.length + ' characters) carries the whole game.';
            var copied = navigator.clipboard && navigator.clipboard.writeText
                ? navigator.clipboard.writeText(link) : Promise.reject(new Error('no clipboard'));
            copied.then(function () {
                note.textContent = note.title = 'Copied to the clipboard: the link (' + link.length +
                                                ' characters) carries the whole game.';
            }, function () {
                field.select();
            });
        });
    });

    // A recording from the disk plays as its link would.
    function openRecording(file) {
        if (!file)
            return;
        say('');
        if (file.size > MAX_RECORDING) {
            say(file.name + ' is larger than a recording can be.');
            return;
        }
        file.text().then(function (text) {
            if (text.indexOf(RECORDING_FIRST_LINE) !== 0) {
                say(file.name + ' is not a SkyRake recording.');
                return;
            }
            return linkTo(text).then(goTo);
        });
    }
    var openFile = document.getElementById('open-file');
    button('open', function () { openFile.click(); });
    openFile.addEventListener('change', function () { openRecording(openFile.files[0]); });
    document.addEventListener('dragover', function (e) { e.preventDefault(); });
    document.addEventListener('drop', function (e) {
        e.preventDefault();
        if (e.dataTransfer && e.dataTransfer.files.length > 0)
            openRecording(e.dataTransfer.files[0]);
    });

    // ------------------------------------------------------------------------------------
    // The viewer: the page's keys, bar and buttons become the viewer's commands
    // (frontend/viewer_control.h); its state is read back at every frame of the page.

    var VIEWER = {attach: 0, pause: 1, step: 2, seekBy: 3, seekTo: 4, speedBy: 5, backwards: 6};
    var STATUS = {tick: 0, ticks: 1, score: 2, quarters: 3, paused: 4, backwards: 5, atEnd: 6, playing: 7};
    var viewerPanel = document.getElementById('viewer');
    var seekBar = document.getElementById('seek');
    var viewerWhere = document.getElementById('viewer-where');
    var viewerFinal = document.getElementById('viewer-final');
    var pauseButton = document.getElementById('viewer-pause');
    var attached = false, seeking = false;
    var seekAsked = null, seekAskedAt = 0;     // the bar shows a tick asked until it is there

    function viewerReady() {
        return viewing && Module.calledRun && Module._viewer_control_command;
    }
    function viewerCommand(command, value) {
        if (viewerReady())
            Module._viewer_control_command(command, value || 0);
    }
    function viewerStatus(what) {
        return viewerReady() ? Module._viewer_control_status(what) : 0;
    }

    var VIEWER_ACTIONS = {
        home: function () { viewerCommand(VIEWER.seekTo, 0); },
        end: function () { viewerCommand(VIEWER.seekTo, viewerStatus(STATUS.ticks)); },
        back30: function () { viewerCommand(VIEWER.seekBy, -30); },
        back5: function () { viewerCommand(VIEWER.seekBy, -5); },
        forward5: function () { viewerCommand(VIEWER.seekBy, 5); },
        forward30: function () { viewerCommand(VIEWER.seekBy, 30); },
        pause: function () { viewerCommand(VIEWER.pause, -1); },
        step: function () { viewerCommand(VIEWER.step, 1); },
        stepBack: function () { viewerCommand(VIEWER.step, -1); },
        slower: function () { viewerCommand(VIEWER.speedBy, -1); },
        faster: function () { viewerCommand(VIEWER.speedBy, 1); },
    };

    function clock(ticks) {
        var tenths = Math.floor(ticks / 6);        // 60 ticks a second
        var seconds = Math.floor(tenths / 10), minutes = Math.floor(seconds / 60);
        return minutes + ':' + (seconds % 60 < 10 ? '0' : '') + (seconds % 60) + '.' + (tenths % 10);
    }

    function speedText(quarters) {
        return quarters === 1 ? '\u00bc\u00d7' : quarters === 2 ? '\u00bd\u00d7' : (quarters / 4) + '\u00d7';
    }

    function showViewer() {
        if (!viewerReady()) {
            requestAnimationFrame(showViewer);
            return;
        }
        if (!attached) {
            viewerCommand(VIEWER.attach);
            attached = true;
        }
        var tick = viewerStatus(STATUS.tick), ticks = viewerStatus(STATUS.ticks);
        var score = viewerStatus(STATUS.score), quarters = viewerStatus(STATUS.quarters);
        var paused = viewerStatus(STATUS.paused) === 1, atEnd = viewerStatus(STATUS.atEnd) === 1;
        if (viewerStatus(STATUS.playing) === 1) {
            seekBar.max = String(ticks);
            if (seekAsked !== null && (tick === seekAsked || performance.now() - seekAskedAt > 1000))
                seekAsked = null;
            if (!seeking && seekAsked === null)
                seekBar.value = String(tick);
        }
        viewerWhere.textContent = 'tick ' + tick + ' of ' + ticks + ' \u00b7 ' + clock(tick) + ' of ' +
            clock(ticks) + ' \u00b7 score ' + score + ' \u00b7 ' + speedText(quarters) +
            (viewerStatus(STATUS.backwards) === 1 ? ' backwards' : paused ? ' paused' : '');
        viewerPanel.setAttribute('data-tick', String(tick));
        pauseButton.textContent = paused ? 'Play' : 'Pause';
        var fingerprint = Module.UTF8ToString(Module._viewer_control_fingerprint());
        if (atEnd && fingerprint !== '') {
            viewerFinal.textContent = 'The game ended at tick ' + ticks + ' with a score of ' + score +
                '. Its fingerprint (SHA-256 of its trace): ' + fingerprint;
            viewerFinal.setAttribute('data-fingerprint', fingerprint);
            viewerFinal.hidden = false;
        } else {
            viewerFinal.hidden = true;
        }
        requestAnimationFrame(showViewer);
    }

    function startViewer() {
        viewerPanel.hidden = false;
        document.body.classList.add('viewing');
        document.getElementById('save').hidden = true;
        played = true;
        over = true;
        showPrompt(false);
        Array.prototype.forEach.call(document.querySelectorAll('[data-viewer]'), function (b) {
            var name = b.getAttribute('data-viewer');
            if (name === 'reverse') {
                // Held, by a finger or a mouse: backwards until it lets go.
                b.addEventListener('pointerdown', function (e) {
                    e.preventDefault();
                    b.setPointerCapture(e.pointerId);
                    viewerCommand(VIEWER.backwards, 1);
                });
                ['pointerup', 'pointercancel', 'lostpointercapture'].forEach(function (type) {
                    b.addEventListener(type, function () { viewerCommand(VIEWER.backwards, 0); });
                });
            } else {
                button(b.id || (b.id = 'viewer-' + name), VIEWER_ACTIONS[name]);
            }
        });
        seekBar.addEventListener('input', function () {
            seeking = true;
            seekAsked = Number(seekBar.value);
            seekAskedAt = performance.now();
            viewerCommand(VIEWER.seekTo, seekAsked);
        });
        seekBar.addEventListener('change', function () {
            seeking = false;
            seekBar.blur();
        });
        window.addEventListener('keydown', function (e) {
            var action = null;
            if (e.code === 'Space')
                action = e.repeat ? function () {} : VIEWER_ACTIONS.pause;
            else if (e.key === '.')
                action = VIEWER_ACTIONS.step;
            else if (e.key === ',')
                action = VIEWER_ACTIONS.stepBack;
            else if (e.code === 'ArrowLeft')
                action = VIEWER_ACTIONS.back5;
            else if (e.code === 'ArrowRight')
                action = VIEWER_ACTIONS.forward5;
            else if (e.code === 'PageUp')
                action = VIEWER_ACTIONS.back30;
            else if (e.code === 'PageDown')
                action = VIEWER_ACTIONS.forward30;
            else if (e.code === 'Home')
                action = VIEWER_ACTIONS.home;
            else if (e.code === 'End')
                action = VIEWER_ACTIONS.end;
            else if (e.key === '-' || e.code === 'NumpadSubtract')
                action = VIEWER_ACTIONS.slower;
            else if (e.key === '+' || e.key === '=' || e.code === 'NumpadAdd')
                action = VIEWER_ACTIONS.faster;
            else if (e.code === 'Backspace')
                action = e.repeat ? function () {} : function () { viewerCommand(VIEWER.backwards, 1); };
            if (action && e.target !== seekBar) {
                e.preventDefault();
                action();
            }
        });
        window.addEventListener('keyup', function (e) {
            if (e.code === 'Backspace')
                viewerCommand(VIEWER.backwards, 0);
        });
        window.addEventListener('blur', function () { viewerCommand(VIEWER.backwards, 0); });
        requestAnimationFrame(showViewer);
    }

    // ------------------------------------------------------------------------------------
    // The game: its data first, fetched while the game's code loads

    var data = Promise.all(DATA_FILES.map(function (name) {
        // A file that is not there stays missing, as on the desktop: the game decides.
        return fetch('data/' + name).then(function (response) {
            return response.ok ? response.arrayBuffer() : null;
        }, function () { return null; });
    }));

    var gameErrors = [];                       // the game's lines on standard error

    // watched: the recording the viewer plays, or null for a game of the player's own.
    function startGame(watched) {
        Object.assign(Module, {
            canvas: canvas,
            arguments: watched !== null ? ['--data', DATA_DIR, '--watch', WATCHED]
                : ['--data', DATA_DIR, '--record', RECORDING].concat(Module.traceCourse ? ['--trace', TRACE] : []),
            printErr: function (text) {
                gameErrors.push(text);
                console.warn(text);
            },
            preRun: [function () {
                if (watched !== null)
                    Module.FS.writeFile(WATCHED, watched);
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
            onpresent: (function (watcher) {
                return function (number) {
                    presentsSeen = number;
                    if (watcher)
                        watcher.apply(this, arguments);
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
        if (watched !== null)
            startViewer();
    }

    sharedRecording().then(startGame, linkFault);
})();
