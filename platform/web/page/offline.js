// offline.js -- the page kept for playing without a network, and installable: the service
// worker (sw.js) registered, and a new version of the site said when it is ready.
(function () {
    'use strict';
    if (!('serviceWorker' in navigator))
        return;
    var reloading = false;
    // Once a new version waits: a line in the bar; its button lets the new version take over
    // and reloads the page with it.
    function offerNewVersion(worker) {
        var status = document.getElementById('status');
        if (!status || document.getElementById('new-version'))
            return;
        var offer = document.createElement('button');
        offer.id = 'new-version';
        offer.textContent = 'A new version is ready: reload';
        offer.addEventListener('click', function () {
            reloading = true;
            worker.postMessage('take over');
        });
        status.after(offer);
    }
    navigator.serviceWorker.addEventListener('controllerchange', function () {
        if (reloading)
            window.location.reload();
    });
    window.addEventListener('load', function () {
        navigator.serviceWorker.register('sw.js').then(function (registration) {
            function watch(worker) {
                worker.addEventListener('statechange', function () {
                    if (worker.state === 'installed' && navigator.serviceWorker.controller)
                        offerNewVersion(worker);
                });
            }
            if (registration.waiting && navigator.serviceWorker.controller)
                offerNewVersion(registration.waiting);
            if (registration.installing)
                watch(registration.installing);
            registration.addEventListener('updatefound', function () { watch(registration.installing); });
        }, function (e) {
            console.info('SkyRake: no offline copy of the page (' + e.message + ')');
        });
    });
})();
