// node web/make-service-worker.mjs SITE_DIR
// Writes SITE_DIR/sw.js with workbox-build (pinned in package.json): a service worker that
// precaches every file of this version of the site in one cache, each entry checked by its
// revision, and answers from it with no network. A new version's worker fetches its files
// whole beside the old ones and waits: the page that is open keeps the version it started
// with, and the next launch takes the new one. Files whose names carry their content's hash
// are fetched as they are (the browser's HTTP cache may answer); the others with their
// revision, bypassing it.
import { generateSW } from 'workbox-build';

const site = process.argv[2];
if (!site) {
  console.error('usage: node make-service-worker.mjs SITE_DIR');
  process.exit(2);
}
try {
  const { count, size, warnings } = await generateSW({
    globDirectory: site,
    globPatterns: ['**/*.{html,js,wasm,data,png,webmanifest}'],
    globIgnores: ['sw.js'],
    swDest: site + '/sw.js',
    cacheId: 'facefall',
    mode: 'production',
    sourcemap: false,
    inlineWorkboxRuntime: true,
    // The first visit's page is controlled at once; an update waits for the next launch.
    clientsClaim: true,
    skipWaiting: false,
    cleanupOutdatedCaches: true,
    dontCacheBustURLsMatching: /\.[0-9a-f]{12}\./,
    // ?seed=5 and the like open the same page.
    ignoreURLParametersMatching: [/.*/],
    maximumFileSizeToCacheInBytes: 32 * 1024 * 1024,
  });
  for (const w of warnings) console.error('service worker: ' + w);
  console.log('service worker: ' + count + ' files, ' + size + ' bytes precached');
} catch (e) {
  console.error('service worker: ' + (e && e.message ? e.message : e));
  process.exit(1);
}
