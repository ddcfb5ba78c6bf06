// node_env.js -- a program built for node sees the host's environment, as it would on Linux
// (Emscripten gives a program an environment of its own making: PATH=/, HOME=/home/web_user).
// Linked before every program of the web build; in a page it does nothing.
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
