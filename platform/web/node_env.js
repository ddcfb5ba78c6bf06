// node_env.js -- a program built for node sees the host's environment and its standard streams
// as they are, as it would on Linux: Emscripten gives a program an environment of its own making
// (PATH=/, HOME=/home/web_user) and calls its standard streams terminals even when they are
// pipes or files. Linked before every program of the web build; in a page it does nothing.
Module['preRun'] = [].concat(Module['preRun'] || [], function () {
    if (typeof process !== 'object' || !process.env || typeof ENV !== 'object')
        return;
    ['USER', 'LOGNAME', 'PATH', 'PWD', 'HOME', 'LANG', '_'].forEach(function (name) {
        if (!(name in process.env))
            ENV[name] = undefined;         // no made-up value where the host has none
    });
    Object.keys(process.env).forEach(function (name) {
        ENV[name] = process.env[name];
    });
});
// Once the file system has made the standard streams, before main.
Module['onRuntimeInitialized'] = (function (before) {
    return function () {
        if (typeof process === 'object' && typeof FS === 'object' && FS.streams) {
            var tty = require('tty');
            [0, 1, 2].forEach(function (fd) {
                if (FS.streams[fd])
                    FS.streams[fd].tty = tty.isatty(fd);
            });
        }
        if (before)
            before();
    };
})(Module['onRuntimeInitialized']);
