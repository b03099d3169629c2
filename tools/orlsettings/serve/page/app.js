// The settings editor's page: every view reads and changes the settings through the
// JSON API of the server (/api/NAME, the tool's commands), nothing else.
'use strict';

const state = {
  edition: 'renderer',
  known: 0,          // the stored revision this page last saw or made
  tree: null,
  index: [],         // every folder and value, for the search
  shape: '',        // the folders of the tree drawn, to see whether they changed
  folder: null,      // path of the folder on show ('' the top level)
  modifiedOnly: false, // the view narrowed to the values that differ from their defaults
  rows: new Map(),   // value path -> the row on show, for live updates
  rules: new Map(),  // group path -> timer of a pending rule check
  inFlight: 0,       // changes sent and not yet answered
};

// ---- talking to the server -------------------------------------------------------

class ApiError extends Error {
  constructor(message, exit, status) {
    super(message);
    this.exit = exit;
    this.status = status;
  }
}

// The session's token: the server hands it out once for the one-time code in the
// address (#code=HEX, optionally followed by a route: #code=HEX/folder), and the page
// keeps it in this origin's own storage, where no other site or port reaches it. No
// cookie carries it. sessionStorage serves a reload of this tab, localStorage new tabs
// and deep links of the same address.
const TOKEN_KEY = 'orlsettings-token';

function storedToken() {
  try {
    return sessionStorage.getItem(TOKEN_KEY) || localStorage.getItem(TOKEN_KEY);
  } catch (e) {
    return null;
  }
}

function keepToken(token) {
  try {
    if (token) {
      sessionStorage.setItem(TOKEN_KEY, token);
      localStorage.setItem(TOKEN_KEY, token);
    } else {
      sessionStorage.removeItem(TOKEN_KEY);
      localStorage.removeItem(TOKEN_KEY);
    }
  } catch (e) {
    // storage switched off: the token lasts as long as this page
  }
}

// Takes the code out of the address at once (out of the address bar and the history,
// whatever the exchange gives), leaving the route that followed it, then exchanges it.
// A code used before is refused; a token kept from earlier then still serves.
async function takeAccess() {
  const found = /^#code=([0-9a-fA-F]*)(.*)$/.exec(location.hash);
  if (!found) return storedToken();
  const route = found[2].startsWith('/') ? '#' + found[2] : '';
  history.replaceState(null, '', location.pathname + location.search + route);
  try {
    const res = await fetch('/session', {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ code: found[1] }),
      cache: 'no-store',
    });
    const body = await res.json();
    if (res.ok && body.token) keepToken(body.token);
  } catch (e) {
    // the server is gone or refused; a kept token may still serve
  }
  return storedToken();
}
let access = takeAccess();

class AccessError extends Error {}

// Every request to the server goes through here, and only here are /api/ requests
// given the token (the X-Orl-Token header). While any is under way the body says
// data-idle="false", so that whoever drives the page (the browser tests) can wait for
// the views to be drawn instead of guessing a time.
// readBody(response) reads the answer's body within that time; the result is
// { res, body }, or the body undefined when it could not be read.
let requestsUnderWay = 0;
async function request(url, options, readBody) {
  requestsUnderWay++;
  document.body.dataset.idle = 'false';
  try {
    const token = await access;
    const headers = new Headers((options && options.headers) || {});
    if (url.startsWith('/api/')) {
      if (!token) throw new AccessError(NO_ACCESS);
      headers.set('X-Orl-Token', token);
    }
    const res = await fetch(url, { ...options, headers });
    // A token of an earlier run of the server on this port: of no use any more.
    if (res.status === 403 && url.startsWith('/api/') && token === storedToken()) {
      keepToken(null);
      access = Promise.resolve(null);
    }
    let body;
    try {
      body = await readBody(res);
    } catch (e) {
      body = undefined;
    }
    return { res, body };
  } finally {
    if (--requestsUnderWay === 0) document.body.dataset.idle = 'true';
  }
}
const asJson = (res) => res.json();
const NO_ACCESS = 'This browser has no access to the editor: open the address with the one-time access code ' +
  'that orlsettings serve printed.';

async function call(name, args, method) {
  const options = { method: method || 'POST', headers: {} };
  let url = '/api/' + name;
  if (options.method === 'GET') {
    if (args) url += '?' + new URLSearchParams(args).toString();
  } else {
    options.headers['Content-Type'] = 'application/json';
    options.body = JSON.stringify(args || {});
  }
  const { res, body } = await request(url, options, asJson);
  if (body === undefined) throw new ApiError('The server gave no readable answer (HTTP ' + res.status + ').', 1, res.status);
  if (!res.ok || (body && body.error)) throw new ApiError(body.error || 'The request failed.', body.exit, res.status);
  return body;
}
const read = (name, args) => call(name, args, 'GET');

// A change: runs it, then notes the revision it left, so the page does not take its
// own save for another program's.
// When another program saved since the page last looked (the change's revision is more
// than one above it), the values on show are read anew too, as the poll would.
async function change(name, args) {
  state.inFlight++;
  const seen = state.known;
  let answer = null;
  try {
    answer = await call(name, args, 'POST');
    return answer;
  } finally {
    await refreshSession();
    state.inFlight--;
    if (answer && seen > 0 && answer.revision > seen + 1 && activeView() === 'settings') liveUpdate();
  }
}

// ---- small helpers ---------------------------------------------------------------

function el(tag, attrs, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(attrs || {})) {
    if (value === undefined || value === null || value === false) continue;
    if (key === 'text') node.textContent = value;
    else if (key.startsWith('on')) node.addEventListener(key.slice(2), value);
    else node.setAttribute(key, value === true ? '' : value);
  }
  for (const child of children.flat()) {
    if (child === null || child === undefined) continue;
    node.append(child instanceof Node ? child : document.createTextNode(String(child)));
  }
  return node;
}
const $ = (id) => document.getElementById(id);
const join = (folder, id) => (folder ? folder + '\\' + id : id);
let idCounter = 0;
const uid = (prefix) => prefix + '-' + (++idCounter);

// A view drawn again before its last drawing finished: only the newest one may write,
// or an older, slower answer would overwrite what a newer request drew. latest(view)
// starts a drawing and gives the check that it is still the newest.
const drawings = new Map();
function latest(view) {
  const n = (drawings.get(view) || 0) + 1;
  drawings.set(view, n);
  return () => drawings.get(view) === n;
}

// The toast: a short note at the bottom, with an Undo button while the change it
// reports can still be taken back.
const UNDO_SECONDS = 8;
function toast(text, undo) {
  const t = $('toast');
  $('toast-text').textContent = text;
  const button = $('toast-undo');
  button.hidden = !undo;
  button.onclick = undo
    ? () => {
        hideToast();
        undo();
      }
    : null;
  t.classList.add('shown');
  clearTimeout(toast.timer);
  toast.timer = setTimeout(hideToast, undo ? UNDO_SECONDS * 1000 : 3500);
}
function hideToast() {
  clearTimeout(toast.timer);
  $('toast').classList.remove('shown');
  $('toast-undo').hidden = true;
}

// ---- undo of the last change ---------------------------------------------------------

// A change that can be taken back: { what: 'the text the toast says', previous: [{ path,
// value }] the values it replaced, revision: the stored revision it left }. Undoing sets
// the previous values again, all in one save; restoreChange is the one place that knows
// how, so a restore of the revision before the change can take its place.
async function restoreValues(entry) {
  if (entry.previous.length === 1) {
    await change('set', entry.previous[0]);
  } else {
    await change('load', { document: { values: entry.previous } });
  }
}
let restoreChange = undoByRevision;

function offerUndo(entry) {
  toast(entry.what, async () => {
    try {
      await restoreChange(entry);
      toast('Undone: ' + entry.what);
    } catch (e) {
      toast('The undo failed: ' + e.message);
    }
    await redrawAfterUndo();
  });
}

async function redrawAfterUndo() {
  if (activeView() === 'settings') await showSettings();
  else await renderActiveView();
}

// ---- confirmation ------------------------------------------------------------------

// Asks before a destructive action: resolves true when the user confirms. The dialog
// is modal, starts on Cancel, and Escape cancels.
function confirmAction(text, verb) {
  const dialog = $('confirm');
  $('confirm-text').textContent = text;
  $('confirm-yes').textContent = verb;
  return new Promise((resolve) => {
    const done = () => {
      dialog.removeEventListener('close', done);
      resolve(dialog.returnValue === 'yes');
    };
    dialog.addEventListener('close', done);
    dialog.returnValue = '';
    dialog.showModal();
    $('confirm-no').focus();
  });
}

function showError(target, error) {
  target.textContent = error ? error.message || String(error) : '';
}

function show(value) {
  if (value === undefined || value === null) return '';
  if (typeof value === 'boolean') return value ? 'on' : 'off';
  return String(value);
}

// ---- revision, live update and reload ----------------------------------------------

function showRevision(revision) {
  // 0: neither the settings file nor the registry holds settings yet (the defaults).
  $('revision').textContent = revision ? 'stored revision ' + revision : 'nothing saved yet (the defaults)';
}

async function refreshSession() {
  try {
    const s = await read('session');
    state.known = Math.max(state.known, s.storedRevision);
    showRevision(s.storedRevision);
    if (s.storedRevision <= state.known) $('reload-banner').hidden = true;
    return s;
  } catch (e) {
    return null;
  }
}

// Every poll interval: when another program saved, the settings view shows the new
// values at once (fields being edited keep the user's text); the other views offer a
// reload, naming the revision stored now.
async function pollRevision() {
  // While a change of this page is under way, a higher revision may be its own.
  if (state.inFlight > 0 || pollRevision.busy) return;
  pollRevision.busy = true;
  try {
    const s = await read('session');
    if (state.inFlight > 0 || s.storedRevision <= state.known) return;
    showRevision(s.storedRevision);
    if (activeView() === 'settings') {
      await liveUpdate();
      state.known = Math.max(state.known, s.storedRevision);
    } else {
      $('stored-revision').textContent = s.storedRevision;
      $('reload-banner').hidden = false;
    }
  } catch (e) {
    // the server may be gone; the next poll tries again
  } finally {
    pollRevision.busy = false;
  }
}

async function reloadAll() {
  // The server loads what another program saved before it answers, so drawing anew is
  // all a reload takes.
  $('reload-banner').hidden = true;
  const s = await refreshSession();
  if (s) state.edition = s.edition;
  await loadTree();
  await showSettings();
  await renderActiveView();
}

// ---- tabs ------------------------------------------------------------------------

function tabs() {
  return [...document.querySelectorAll('[role=tab]')].filter((t) => !t.hidden);
}

function selectTab(tab, focus, fromRoute) {
  const before = activeView();
  for (const t of document.querySelectorAll('[role=tab]')) {
    const on = t === tab;
    t.setAttribute('aria-selected', on ? 'true' : 'false');
    t.tabIndex = on ? 0 : -1;
    $(t.getAttribute('aria-controls')).hidden = !on;
  }
  if (focus) tab.focus();
  if (!fromRoute) noteRoute(true);
  // Back on the settings, what another program saved meanwhile is shown.
  if (before !== 'settings' && activeView() === 'settings' && !fromRoute) pollRevision();
  return renderActiveView();
}

function activeView() {
  const tab = document.querySelector('[role=tab][aria-selected=true]');
  return tab ? tab.id.slice(4) : 'settings';
}

async function renderActiveView() {
  const view = activeView();
  if (view === 'displays') await renderDisplays();
  if (view === 'profiles') await renderGroups();
  if (view === 'appliance') await renderCategories();
  if (view === 'history') await renderHistory();
}

function setUpTabs() {
  $('tabs').addEventListener('click', (e) => {
    const tab = e.target.closest('[role=tab]');
    if (tab) selectTab(tab, false);
  });
  $('tabs').addEventListener('keydown', (e) => {
    const list = tabs();
    const at = list.indexOf(document.activeElement);
    if (at < 0) return;
    let next = null;
    if (e.key === 'ArrowRight') next = list[(at + 1) % list.length];
    if (e.key === 'ArrowLeft') next = list[(at - 1 + list.length) % list.length];
    if (e.key === 'Home') next = list[0];
    if (e.key === 'End') next = list[list.length - 1];
    if (next) {
      e.preventDefault();
      selectTab(next, true);
    }
  });
}

// ---- the address -------------------------------------------------------------------

// The address names what is shown, so that reload, back and forward and a copied link
// open the same place: #/FOLDER/SUBFOLDER (ids), ?q=WORDS for a search, modified=1 for
// the modified values, view=NAME for a view other than the settings.
function routeOf() {
  const parts = state.modifiedOnly || !state.folder ? [] : state.folder.split('\\');
  const params = new URLSearchParams();
  const q = $('search').value.trim();
  if (q) params.set('q', q);
  if (state.modifiedOnly) params.set('modified', '1');
  const view = activeView();
  if (view !== 'settings') params.set('view', view);
  const query = params.toString();
  return '#/' + parts.map(encodeURIComponent).join('/') + (query ? '?' + query : '');
}

function parseRoute(hash) {
  const route = { folder: '', q: '', modified: false, view: 'settings' };
  if (!hash.startsWith('#/')) return route;
  const cut = hash.indexOf('?');
  const path = cut < 0 ? hash.slice(2) : hash.slice(2, cut);
  const params = new URLSearchParams(cut < 0 ? '' : hash.slice(cut + 1));
  try {
    route.folder = path.split('/').filter(Boolean).map(decodeURIComponent).join('\\');
  } catch (e) {
    route.folder = '';
  }
  route.q = params.get('q') || '';
  route.modified = params.get('modified') === '1';
  route.view = params.get('view') || 'settings';
  return route;
}

// Puts what is shown into the address: a new history entry (push) for a move the
// user will want to go back from, the current one replaced otherwise (while typing a
// search). Nothing while the page follows the address itself.
let followingAddress = false;
function noteRoute(push) {
  if (followingAddress) return;
  const route = routeOf();
  if (route === location.hash) return;
  if (push) history.pushState(null, '', route);
  else history.replaceState(null, '', route);
}

async function followAddress() {
  const route = parseRoute(location.hash);
  followingAddress = true;
  try {
    $('search').value = route.q;
    runSearch();
    state.modifiedOnly = route.modified;
    $('modified-only').checked = route.modified;
    const tab = $('tab-' + route.view);
    await selectTab(tab && !tab.hidden ? tab : $('tab-settings'), false, true);
    state.folder = route.folder;
    await showSettings();
  } finally {
    followingAddress = false;
  }
}

// ---- the tree and the search -----------------------------------------------------

// The folder tree follows the tree view pattern: role tree and treeitem, one item in
// the tab order, arrow keys move, open and close, Enter opens the folder.
async function loadTree() {
  const tree = await read('tree');
  state.tree = tree;
  state.index = [];
  const box = $('tree');
  const open = new Set([...box.querySelectorAll('[role=treeitem][aria-expanded=true]')].map((i) => i.dataset.path));
  box.replaceChildren(...buildNodes(tree, '', [], 1));
  state.shape = JSON.stringify(shapeOf(tree));
  for (const path of open) {
    const item = treeItem(path);
    if (item) expand(item, true);
  }
  const first = box.querySelector('[role=treeitem]');
  if (first) first.tabIndex = 0;
  if (state.folder !== null) markFolder(state.folder);
  if ($('search').value.trim()) runSearch();
}

function shapeOf(folder) {
  return (folder.folders || []).map((f) => [f.id, f.name, shapeOf(f)]);
}

function buildNodes(folder, path, names, level) {
  const nodes = [];
  for (const v of folder.values || []) {
    state.index.push({ kind: 'value', id: v.id, name: v.name, path: join(path, v.id), folder: path, names: names.concat(v.name || v.id), description: v.description || '' });
  }
  for (const f of folder.folders || []) {
    const childPath = join(path, f.id);
    const childNames = names.concat(f.name || f.id);
    state.index.push({ kind: 'folder', id: f.id, name: f.name, path: childPath, folder: childPath, names: childNames, description: f.description || '' });
    const children = buildNodes(f, childPath, childNames, level + 1);
    const hasChildren = (f.folders || []).length > 0;
    const nameId = uid('node');
    const item = el('li', {
      role: 'treeitem',
      'aria-level': level,
      'aria-selected': 'false',
      'aria-expanded': hasChildren ? 'false' : null,
      'aria-labelledby': nameId,
      tabindex: '-1',
      'data-path': childPath,
    });
    item.append(
      el('div', { class: 'node', title: childPath },
        el('span', { class: 'twist', 'aria-hidden': 'true', text: hasChildren ? '▸' : '' }),
        el('span', { class: 'node-name', id: nameId, text: f.name || f.id }))
    );
    if (hasChildren) {
      const sub = el('ul', { role: 'group', hidden: true });
      sub.append(...children);
      item.append(sub);
    }
    nodes.push(item);
  }
  return nodes;
}

function treeItem(path) {
  return $('tree').querySelector(`[role=treeitem][data-path="${CSS.escape(path)}"]`);
}

function expand(item, open) {
  if (!item.hasAttribute('aria-expanded')) return;
  item.setAttribute('aria-expanded', open ? 'true' : 'false');
  item.querySelector(':scope > .node > .twist').textContent = open ? '▾' : '▸';
  item.querySelector(':scope > ul').hidden = !open;
}

function visibleItems() {
  return [...$('tree').querySelectorAll('[role=treeitem]')].filter((i) => !i.parentElement.closest('ul[role=group][hidden]'));
}

function focusItem(item) {
  if (!item) return;
  for (const i of $('tree').querySelectorAll('[role=treeitem][tabindex="0"]')) i.tabIndex = -1;
  item.tabIndex = 0;
  item.focus();
}

// The folder on show: selected in the tree, its parents opened, and the tree's tab stop.
function markFolder(path) {
  for (const i of $('tree').querySelectorAll('[role=treeitem][aria-selected=true]')) i.setAttribute('aria-selected', 'false');
  const item = path ? treeItem(path) : null;
  if (!item) return;
  item.setAttribute('aria-selected', 'true');
  for (let up = item.parentElement.closest('[role=treeitem]'); up; up = up.parentElement.closest('[role=treeitem]')) expand(up, true);
  for (const i of $('tree').querySelectorAll('[role=treeitem][tabindex="0"]')) i.tabIndex = -1;
  item.tabIndex = 0;
}

function setUpTree() {
  const tree = $('tree');
  tree.addEventListener('click', (e) => {
    const item = e.target.closest('[role=treeitem]');
    if (!item || e.target.closest('[role=treeitem]') !== item) return;
    if (e.target.closest('.twist')) {
      expand(item, item.getAttribute('aria-expanded') !== 'true');
      focusItem(item);
      return;
    }
    focusItem(item);
    expand(item, true);
    openFolder(item.dataset.path);
  });
  tree.addEventListener('keydown', (e) => {
    const item = e.target.closest('[role=treeitem]');
    if (!item || e.altKey || e.ctrlKey || e.metaKey) return;
    const items = visibleItems();
    const at = items.indexOf(item);
    const expandable = item.hasAttribute('aria-expanded');
    const opened = item.getAttribute('aria-expanded') === 'true';
    switch (e.key) {
      case 'ArrowDown':
        focusItem(items[at + 1]);
        break;
      case 'ArrowUp':
        focusItem(items[at - 1]);
        break;
      case 'ArrowRight':
        if (expandable && !opened) expand(item, true);
        else if (opened) focusItem(item.querySelector(':scope > ul > [role=treeitem]'));
        break;
      case 'ArrowLeft':
        if (opened) expand(item, false);
        else focusItem(item.parentElement.closest('[role=treeitem]'));
        break;
      case 'Home':
        focusItem(items[0]);
        break;
      case 'End':
        focusItem(items[items.length - 1]);
        break;
      case 'Enter':
      case ' ':
        openFolder(item.dataset.path);
        break;
      default:
        return;
    }
    e.preventDefault();
  });
}

// Every word typed must be found in a folder's or value's id, name, path or description.
function runSearch() {
  const text = $('search').value.trim().toLowerCase();
  const list = $('search-results');
  if (!text) {
    list.hidden = true;
    $('tree').hidden = false;
    $('search-count').textContent = '';
    return;
  }
  const words = text.split(/\s+/);
  const hits = state.index.filter((e) => {
    const hay = [e.id, e.name || '', e.path, e.description].join('\n').toLowerCase();
    return words.every((w) => hay.includes(w));
  });
  const shown = hits.slice(0, 100);
  list.replaceChildren(
    ...shown.map((hit) => {
      const inDescription = hit.description && !words.every((w) => [hit.id, hit.name || '', hit.path].join('\n').toLowerCase().includes(w));
      return el(
        'li',
        {},
        el(
          'button',
          {
            type: 'button',
            class: 'hit',
            onclick: () => openFolder(hit.folder, hit.kind === 'value' ? hit.path : null),
          },
          el('span', { class: 'hit-name', text: (hit.kind === 'folder' ? '📁 ' : '') + (hit.name || hit.id) }),
          el('span', { class: 'path', text: hit.path }),
          el('span', { class: 'hint', text: hit.names.join(' › ') }),
          inDescription ? el('span', { class: 'hint hit-description', text: hit.description }) : null
        )
      );
    })
  );
  list.hidden = false;
  $('tree').hidden = true;
  $('search-count').textContent =
    hits.length === 0 ? 'Nothing matches.' : hits.length > shown.length ? `${hits.length} matches, the first ${shown.length} shown.` : hits.length === 1 ? 'One match.' : `${hits.length} matches.`;
}

// ---- a folder's values as a form -------------------------------------------------

function displayPath(path) {
  const names = [];
  let node = state.tree;
  for (const id of path ? path.split('\\') : []) {
    node = node && (node.folders || []).find((f) => f.id === id);
    names.push(node ? node.name || id : id);
  }
  return names.join(' › ');
}

// Draws what the settings view shows now: the modified values or the folder.
function showSettings() {
  return state.modifiedOnly ? showModified() : openFolder(state.folder || '', null, true);
}

async function openFolder(path, focusValue, fromRoute) {
  const current = latest('folder');
  if (!fromRoute && state.modifiedOnly) {
    state.modifiedOnly = false;
    $('modified-only').checked = false;
  }
  state.folder = path;
  if (!fromRoute) noteRoute(true);
  markFolder(path);
  const title = displayPath(path) || 'Top level';
  document.title = title + ' – Settings editor';
  $('folder-title').textContent = title;
  $('folder-path').textContent = path;
  $('reset-folder').hidden = !path;
  const form = $('values');
  if (!form.firstChild) form.replaceChildren(el('p', { class: 'hint', text: 'Loading…' }));
  let listing;
  try {
    listing = await read('list', { path });
  } catch (e) {
    if (current()) {
      $('subfolders').replaceChildren();
      $('folder-note').textContent = '';
      state.rows = new Map();
      form.replaceChildren(el('p', { class: 'refusal', role: 'alert', text: e.message }));
    }
    return;
  }
  if (!current()) return;
  const values = (listing.values || []).slice();
  const base = await basePage(path);
  if (base) {
    // An appliance profile page holds only what it overrides; the rest of the page's
    // settings show as inherited, and a change writes them into the profile.
    for (const v of base.values || []) {
      if (!values.some((own) => own.id.toLowerCase() === v.id.toLowerCase())) {
        values.push(Object.assign({}, v, { inheritedFrom: join(base.path, v.id) }));
      }
    }
  }
  const rows = await Promise.all(values.map((v) => valueRow(path, v)));
  if (!current()) return;
  $('subfolders').replaceChildren(
    ...(listing.folders || []).map((f) =>
      el('button', { type: 'button', class: 'chip', onclick: () => openFolder(join(path, f.id)), text: f.name || f.id })
    )
  );
  $('folder-note').textContent = values.length === 0 ? 'This folder holds no values of its own.' : '';
  form.replaceChildren(...rows);
  state.rows = new Map(rows.map((r) => [r.dataset.path, r.live]));
  if (focusValue) {
    const row = form.querySelector(`[data-path="${CSS.escape(focusValue)}"]`);
    if (row) {
      row.scrollIntoView({ block: 'center' });
      const control = row.querySelector('input, select, textarea');
      if (control) control.focus();
    }
  }
}

// Every value that differs from its default, across the folders, each under its folder.
async function showModified() {
  const current = latest('folder');
  document.title = 'Modified values – Settings editor';
  $('folder-title').textContent = 'Modified values';
  $('folder-path').textContent = '';
  $('reset-folder').hidden = true;
  markFolder('');
  let diff;
  try {
    diff = await read('diff');
  } catch (e) {
    if (current()) $('values').replaceChildren(el('p', { class: 'refusal', role: 'alert', text: e.message }));
    return;
  }
  if (!current()) return;
  const byFolder = new Map();
  for (const c of diff.changed || []) {
    const cut = c.path.lastIndexOf('\\');
    const folder = cut < 0 ? '' : c.path.slice(0, cut);
    if (!byFolder.has(folder)) byFolder.set(folder, []);
    byFolder.get(folder).push({ id: c.path.slice(cut + 1), kind: c.kind, value: c.value });
  }
  const parts = [];
  const rows = [];
  for (const [folder, values] of byFolder) {
    const folderRows = await Promise.all(values.map((v) => valueRow(folder, v)));
    rows.push(...folderRows);
    parts.push(
      el('section', { class: 'modified-folder', 'data-folder': folder },
        el('h3', {}, el('button', { type: 'button', class: 'link', onclick: () => openFolder(folder), text: displayPath(folder) || 'Top level' })),
        folderRows)
    );
  }
  if (!current()) return;
  $('subfolders').replaceChildren();
  const n = rows.length;
  $('folder-note').textContent = n === 0 ? 'Every value has its default.' : n === 1 ? 'One value differs from its default.' : `${n} values differ from their defaults, in ${byFolder.size} ${byFolder.size === 1 ? 'folder' : 'folders'}.`;
  $('values').replaceChildren(...parts);
  state.rows = new Map(rows.map((r) => [r.dataset.path, r.live]));
}

// The values on show, read anew after another program saved: each row shows the stored
// value unless its field is being edited; the tree is drawn anew when folders came or went.
async function liveUpdate() {
  try {
    const tree = await read('tree');
    if (JSON.stringify(shapeOf(tree)) !== state.shape) await loadTree();
    let fresh = new Map();
    if (state.modifiedOnly) {
      const diff = await read('diff');
      for (const c of diff.changed || []) fresh.set(c.path, c.value);
      // Values no longer in the list are back at their defaults.
      for (const [path, live] of state.rows) if (!fresh.has(path)) fresh.set(path, live.defaultValue);
    } else if (state.folder !== null) {
      const listing = await read('list', { path: state.folder });
      for (const v of listing.values || []) fresh.set(join(state.folder, v.id), v.value);
    }
    for (const [path, live] of state.rows) if (fresh.has(path) && live) live.update(fresh.get(path));
  } catch (e) {
    // the folder may have gone; the next poll or a click shows why
  }
}

// Reset folder: every value below the folder back to its default, in one save, after
// the user confirms; the Undo sets back what it replaced.
async function resetFolder() {
  const path = state.folder;
  if (!path) return;
  const name = displayPath(path);
  let diff;
  try {
    diff = await read('diff', { path });
  } catch (e) {
    toast(e.message);
    return;
  }
  const changed = diff.changed || [];
  if (changed.length === 0) {
    toast('Every value in “' + name + '” already has its default.');
    return;
  }
  const n = changed.length === 1 ? 'one value differs' : changed.length + ' values differ';
  if (!(await confirmAction(`Reset every value in “${name}” and the folders in it to its default? Here ${n} from the default.`, 'Reset folder'))) return;
  try {
    await change('reset', { path });
    await showSettings();
    offerUndo({ what: `Reset ${changed.length === 1 ? 'one value' : changed.length + ' values'} in “${name}”.`, previous: changed.map((c) => ({ path: c.path, value: c.value })) });
  } catch (e) {
    toast(e.message);
  }
}

// For a page of an appliance profile (profiles\CATEGORY\PROFILE\PAGE): the page of the
// base settings with that id, listed; null elsewhere.
async function basePage(path) {
  const parts = path.split('\\');
  if (state.edition !== 'appliance' || parts.length !== 4 || parts[0] !== 'profiles') return null;
  const id = parts[3].toLowerCase();
  const page = state.index.find((e) => e.kind === 'folder' && e.id.toLowerCase() === id && !e.path.startsWith('profiles\\'));
  if (!page) return null;
  try {
    return Object.assign(await read('list', { path: page.path }), { path: page.path });
  } catch (e) {
    return null;
  }
}

async function describe(path, entry) {
  try {
    const d = await read('describe', { path });
    if (entry.inheritedFrom) d.path = path;
    return d;
  } catch (e) {
    if (entry.inheritedFrom) return describe(entry.inheritedFrom, Object.assign({}, entry, { inheritedFrom: null }));
    // No description: what the listing says is all there is.
    return { path, id: entry.id, name: entry.name, kind: entry.kind, value: entry.value, rangeForm: 'any' };
  }
}

// Whole numbers take a text field: a number field would hand the page an empty text
// for "abc", and the refusal could not say what was typed.
function controlFor(d, id, describedBy) {
  const common = { id, 'aria-describedby': describedBy, name: d.id };
  if (d.kind === 'boolean') {
    const box = el('input', Object.assign({ type: 'checkbox' }, common));
    box.checked = d.value === true;
    return box;
  }
  if (d.rangeForm === 'list' && Array.isArray(d.choices)) {
    const select = el('select', common, d.choices.map((c) => el('option', { value: String(c), text: String(c) })));
    select.value = String(d.value);
    return select;
  }
  if (d.kind === 'binary') {
    const area = el('textarea', Object.assign({ class: 'hex', rows: 3, spellcheck: 'false' }, common));
    area.value = hexView(d.value);
    return area;
  }
  const input = el('input', Object.assign({ type: 'text', spellcheck: 'false' }, common, d.kind === 'integer' ? { inputmode: 'numeric', class: 'number' } : {}));
  input.value = show(d.value);
  return input;
}

// Binary values as hexadecimal pairs, sixteen bytes a line.
function hexView(hex) {
  const clean = String(hex || '').replace(/\s+/g, '');
  const pairs = clean.match(/.{1,2}/g) || [];
  const lines = [];
  for (let i = 0; i < pairs.length; i += 16) lines.push(pairs.slice(i, i + 16).join(' '));
  return lines.join('\n');
}

function controlValue(control, kind) {
  if (kind === 'boolean') return control.checked ? 'true' : 'false';
  if (kind === 'binary') return control.value.replace(/\s+/g, '').toLowerCase();
  return control.value;
}

// A stored value (as the API gives it) as controlValue reads it from its field.
function valueText(kind, value) {
  if (kind === 'boolean') return value === true ? 'true' : 'false';
  if (kind === 'binary') return String(value || '').replace(/\s+/g, '').toLowerCase();
  return show(value);
}

function setControl(control, kind, value) {
  if (kind === 'boolean') control.checked = value === true;
  else if (kind === 'binary') control.value = hexView(value);
  else control.value = show(value);
}

function rangeText(d) {
  if (d.rangeForm === 'interval') return `from ${show(d.minimum)} to ${show(d.maximum)}`;
  if (d.rangeForm === 'list' && Array.isArray(d.choices)) return 'one of ' + d.choices.join(', ');
  return d.range || '';
}

async function valueRow(folder, entry) {
  const path = join(folder, entry.id);
  const d = await describe(path, entry);
  const controlId = uid('value');
  const metaId = uid('meta');
  const errorId = uid('error');
  const noteId = uid('note');
  const control = controlFor(d, controlId, [metaId, errorId, noteId].join(' '));
  const status = el('span', { class: 'saved', role: 'status' });
  const refusal = el('p', { class: 'refusal', id: errorId, role: 'alert' });
  const note = el('p', { class: 'stored-note', id: noteId, role: 'status' });
  const meta = el('p', { class: 'meta', id: metaId });
  const facts = [];
  // The default is what a new settings file holds; the catalogue's own default only
  // shows where it is another.
  if (d.default !== undefined) facts.push(['Default', show(d.default)]);
  if (d.catalogueDefault !== undefined && valueText(d.kind, d.catalogueDefault) !== valueText(d.kind, d.default)) {
    facts.push(['Catalogue default', show(d.catalogueDefault) === '' ? '(empty)' : show(d.catalogueDefault)]);
  }
  if (d.neutral !== undefined && d.neutral !== null && d.neutral !== '') facts.push(['Neutral', show(d.neutral)]);
  const range = rangeText(d);
  if (range) facts.push(['Range', range]);
  for (const [k, v] of facts) meta.append(el('span', { class: 'fact' }, el('b', { text: k + ': ' }), v));
  if (d.kind && d.kind !== 'string') meta.append(el('span', { class: 'fact kind', text: d.kind }));
  const marker = el('span', { class: 'badge modified-mark', text: 'modified', title: 'differs from its default' });
  const defaultText = d.default === undefined ? null : valueText(d.kind, d.default);

  // current: the stored value as the field shows it.
  let current = controlValue(control, d.kind);
  const markModified = () => {
    const modified = defaultText !== null && current !== defaultText;
    row.classList.toggle('modified', modified);
    marker.hidden = !modified;
  };
  const save = async () => {
    const value = controlValue(control, d.kind);
    if (value === current) return;
    const before = current;
    status.textContent = 'Saving…';
    try {
      const r = await change('set', { path, value });
      current = value;
      note.textContent = '';
      control.removeAttribute('aria-invalid');
      refusal.textContent = '';
      status.classList.remove('failed');
      status.textContent = 'Saved' + (r.revision ? ' (revision ' + r.revision + ')' : '');
      markModified();
      offerUndo({ what: `Changed ${d.name || d.id} to ${show(r.value !== undefined ? r.value : value)}.`, previous: [{ path, value: before }], revision: r.revision });
      if (state.edition === 'appliance') row.querySelector('.mark').replaceWith(await inheritanceMark(path, entry.id));
    } catch (e) {
      control.setAttribute('aria-invalid', 'true');
      refusal.textContent = e.message;
      status.classList.add('failed');
      status.textContent = 'Not saved';
    }
  };
  control.addEventListener('change', save);
  if (control.tagName === 'INPUT' && control.type !== 'checkbox') {
    control.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') {
        e.preventDefault();
        save();
      }
    });
  }

  const reset = el('button', { type: 'button', class: 'reset', 'aria-label': 'Reset ' + (d.name || d.id) + ' to its default', text: 'Reset' });
  reset.addEventListener('click', async () => {
    const before = current;
    try {
      await change('reset', { path });
      const fresh = await describe(path, entry);
      const replacement = await valueRow(folder, Object.assign({}, entry, { value: fresh.value }));
      row.replaceWith(replacement);
      state.rows.set(path, replacement.live);
      replacement.querySelector('.saved').textContent = 'Reset to the default';
      const c = replacement.querySelector('input, select, textarea');
      if (c) c.focus();
      if (before !== valueText(d.kind, fresh.value)) offerUndo({ what: `Reset ${d.name || d.id} to its default.`, previous: [{ path, value: before }] });
    } catch (e) {
      refusal.textContent = e.message;
    }
  });

  const label = el('label', { for: controlId, text: d.name || d.id });
  const row = el(
    'div',
    { class: 'value kind-' + d.kind, 'data-path': path },
    el('div', { class: 'label-line' }, label, el('code', { class: 'id', text: d.id || entry.id }), marker),
    d.description ? el('p', { class: 'description', text: d.description }) : null,
    el('div', { class: 'control-line' }, control, reset, status),
    meta,
    // The catalogue's placeholder "help" says nothing worth a line.
    d.help && d.help !== d.name && d.help.toLowerCase() !== 'help' && d.help !== d.description ? el('p', { class: 'help', text: d.help }) : null,
    note,
    refusal
  );
  markModified();
  // What another program saved: shown at once, unless the user is editing the field,
  // whose text then stays and a line says what is stored now.
  row.live = {
    defaultValue: d.default,
    update(value) {
      const text = valueText(d.kind, value);
      if (text === current) return;
      const editing = controlValue(control, d.kind) !== current;
      current = text;
      if (editing) {
        note.textContent = `Another program stored ${show(value)} meanwhile; Enter saves what you typed.`;
      } else {
        setControl(control, d.kind, value);
        control.removeAttribute('aria-invalid');
        refusal.textContent = '';
        note.textContent = '';
        status.classList.remove('failed');
        status.textContent = 'Changed by another program';
      }
      markModified();
    },
  };
  if (state.edition === 'appliance') row.append(await inheritanceMark(path, entry.id));
  return row;
}

// Where an appliance value comes from: a profile page either overrides or inherits it;
// a base value may be supplied by an active profile.
async function inheritanceMark(path, valueId) {
  const mark = el('p', { class: 'mark' });
  const parts = path.split('\\');
  try {
    if (parts[0] === 'profiles' && parts.length >= 5) {
      const [, , profile, page] = parts;
      const r = await read('is-inherited', { profile, page, value: valueId });
      mark.textContent = r.inherited ? 'Inherited: this page takes the value from below.' : 'Overridden by this profile page. ';
      if (!r.inherited) {
        mark.append(
          el('button', {
            type: 'button',
            text: 'Inherit instead',
            onclick: async () => {
              try {
                await change('inherit', { what: [profile, page, valueId] });
                await showSettings();
              } catch (e) {
                mark.textContent = e.message;
              }
            },
          })
        );
      }
    } else {
      const r = await read('is-profiled', { value: valueId });
      mark.textContent = r.profiled ? 'An active profile supplies this value.' : 'From the base settings.';
    }
  } catch (e) {
    mark.textContent = '';
  }
  return mark;
}

// ---- displays ----------------------------------------------------------------------

async function renderDisplays() {
  const current = latest('displays');
  const box = $('displays');
  let r;
  try {
    r = await read('monitors');
  } catch (e) {
    if (current()) box.replaceChildren(el('p', { class: 'refusal', role: 'alert', text: e.message }));
    return;
  }
  if (!current()) return;
  const list = r.monitors || r.displays || [];
  if (list.length === 0) {
    box.replaceChildren(el('p', { class: 'hint', text: 'No display is connected or known.' }));
    return;
  }
  box.replaceChildren(
    ...list.map((m) => {
      const facts = [
        ['Device folder', m.id],
        ['Type', m.type],
        ['Connected', show(m.connected)],
        ['Render target', m.renderTarget ? 'yes' : 'no'],
        ['System output', m.output],
        ['HDR', m.hdr === undefined ? undefined : m.hdr ? 'yes' : 'no'],
        ['Bit depth', m.bitDepth],
      ];
      const e = m.edid || {};
      facts.push(
        ['Manufacturer', e.manufacturer],
        ['Vendor', e.vendor],
        ['Product', e.productCode !== undefined ? Number(e.productCode).toString(16).toUpperCase().padStart(4, '0') : undefined],
        ['Serial number', e.serialNumber],
        ['Made', e.year ? (e.week ? `week ${e.week} of ${e.year}` : String(e.year)) : undefined],
        ['Display name', e.displayName],
        ['EDID says HDR', e.hdr === undefined ? undefined : e.hdr ? 'yes' : 'no'],
        ['EDID bit depth', e.bitDepth]
      );
      const dl = el('dl');
      for (const [k, v] of facts) {
        if (v === undefined || v === null || v === '') continue;
        dl.append(el('dt', { text: k }), el('dd', { text: String(v) }));
      }
      return el(
        'article',
        { class: 'card display' + (m.renderTarget ? ' target' : '') },
        el('h3', {}, m.name || m.id, m.renderTarget ? el('span', { class: 'badge', text: 'render target' }) : null),
        dl
      );
    })
  );
}

// ---- renderer profiles -------------------------------------------------------------

function videoProperties() {
  const props = { number: [], bool: [], string: [] };
  for (const input of document.querySelectorAll('#try [data-prop]')) {
    if (input.dataset.prop === 'bool') props.bool.push(`${input.name}=${input.checked ? 'true' : 'false'}`);
    else if (input.value.trim() !== '') props.number.push(`${input.name}=${input.value.trim()}`);
  }
  for (const line of $('p-more').value.split('\n')) {
    const m = line.trim().match(/^(number|bool|string)\s+(.+=.*)$/);
    if (m) props[m[1]].push(m[2]);
  }
  return props;
}

async function recheck() {
  return change('recheck', videoProperties());
}

async function renderGroups() {
  const current = latest('groups');
  const box = $('groups');
  let r;
  try {
    r = await read('groups');
  } catch (e) {
    if (current()) box.replaceChildren(el('p', { class: 'refusal', role: 'alert', text: e.message }));
    return;
  }
  if (!current()) return;
  const groups = r.groups || [];
  if (groups.length === 0) {
    box.replaceChildren(el('p', { class: 'hint', text: 'No profile group exists yet.' }));
    return;
  }
  const cards = await Promise.all(groups.map(groupCard));
  if (current()) box.replaceChildren(...cards);
}

async function groupCard(g) {
  const error = el('p', { class: 'refusal', role: 'alert' });
  const act = async (name, args, ask) => {
    if (ask && !(await confirmAction(ask[0], ask[1]))) return;
    try {
      error.textContent = '';
      const r = await change(name, args);
      if (r.note) toast(r.note);
      await renderGroups();
      if (name === 'delete-group' || name === 'add-profile' || name === 'copy-profile' || name === 'delete-profile') await loadTree();
    } catch (e) {
      error.textContent = e.message;
    }
  };
  const radioName = uid('active');
  const profiles = el('ul', { class: 'profiles' });
  for (const p of g.profiles || []) {
    const id = uid('profile');
    const radio = el('input', { type: 'radio', name: radioName, id, value: p.id });
    radio.checked = !!p.active;
    radio.addEventListener('change', () => act('activate', { group: g.path, profile: p.id }));
    const copyName = el('input', { 'aria-label': 'Name of the copy of ' + p.name, placeholder: 'name of the copy', class: 'short' });
    const newProfileName = el('input', { 'aria-label': 'New name for profile ' + p.name, placeholder: 'new name', class: 'short' });
    const rename = el(
      'form',
      { class: 'inline rename', onsubmit: (e) => { e.preventDefault(); act('rename-profile', { group: g.path, profile: p.id, name: newProfileName.value }); } },
      newProfileName,
      el('button', { type: 'submit', text: 'Rename', 'aria-label': 'Rename profile ' + p.name })
    );
    profiles.append(
      el(
        'li',
        {},
        radio,
        el('label', { for: id, text: p.name || '(no name)' }),
        el('code', { class: 'id', text: p.id }),
        el('span', { class: 'actions' },
          copyName,
          el('button', { type: 'button', text: 'Copy', onclick: () => act('copy-profile', { group: g.path, profile: p.id, name: copyName.value || (p.name + ' copy') }) }),
          el('button', { type: 'button', text: 'Delete', 'aria-label': 'Delete profile ' + p.name, onclick: () => act('delete-profile', { group: g.path, profile: p.id }, [`Delete the profile “${p.name}” of “${g.name}” and the settings it holds?`, 'Delete profile']) }),
          rename
        )
      )
    );
  }
  const autoId = uid('auto');
  const auto = el('input', { type: 'checkbox', id: autoId });
  auto.checked = !!g.autoselect;
  auto.addEventListener('change', () => act('autoselect', { group: g.path, state: auto.checked ? 'on' : 'off' }));

  const newName = el('input', { 'aria-label': 'Name of the new profile in ' + g.name, placeholder: 'new profile name', class: 'short' });
  const addForm = el(
    'form',
    { class: 'inline add-profile', onsubmit: (e) => { e.preventDefault(); act('add-profile', { group: g.path, name: newName.value }); } },
    newName,
    el('button', { type: 'submit', text: 'Add profile' })
  );

  // The rules are checked as one types (nothing saved) and saved by Enter or the Save
  // button, as one change. Shift+Enter starts a new line.
  const rulesId = uid('rules');
  const messagesId = uid('messages');
  const rulesPath = g.path + '\\autoselectRules';
  const rules = el('textarea', { id: rulesId, class: 'rules', rows: 5, spellcheck: 'false', 'aria-describedby': messagesId });
  const messages = el('div', { id: messagesId, class: 'messages', 'aria-live': 'polite' });
  const rulesStatus = el('span', { class: 'saved', role: 'status' });
  const saveRules = el('button', { type: 'button', class: 'save-rules', text: 'Save rules' });
  let stored = '';
  try {
    const r = await read('get', { path: rulesPath });
    stored = r.value || '';
    rules.value = stored;
  } catch (e) {
    rules.disabled = true;
    saveRules.disabled = true;
    messages.textContent = e.message;
  }
  const unsaved = () => {
    rulesStatus.classList.remove('failed');
    rulesStatus.textContent = rules.value === stored ? '' : 'Not saved yet: Enter or Save rules stores them.';
  };
  rules.addEventListener('input', () => {
    clearTimeout(state.rules.get(g.path));
    messages.textContent = '…';
    unsaved();
    state.rules.set(g.path, setTimeout(() => checkRules(g, rules.value, messages), 300));
  });
  const save = async (force) => {
    clearTimeout(state.rules.get(g.path));
    const value = rules.value;
    if (value === stored && !force) return;
    const before = stored;
    try {
      const args = { path: rulesPath, value };
      if (force) args.force = true;
      const r = await change('set', args);
      stored = value;
      rulesStatus.classList.remove('failed');
      rulesStatus.textContent = 'Saved' + (r.revision ? ' (revision ' + r.revision + ')' : '');
      offerUndo({ what: `Saved the rules of ${g.name}.`, previous: [{ path: rulesPath, value: before }], revision: r.revision });
      await checkRules(g, value, messages);
    } catch (e) {
      rulesStatus.classList.add('failed');
      rulesStatus.textContent = 'Not saved';
      messages.className = 'messages bad';
      messages.replaceChildren(...e.message.split('\n').map((l) => el('p', { text: l })),
        el('button', { type: 'button', class: 'force', text: 'Save anyway', onclick: () => save(true) }));
    }
  };
  rules.addEventListener('keydown', (e) => {
    if (e.key === 'Enter' && !e.shiftKey && !e.isComposing) {
      e.preventDefault();
      save(false);
    }
  });
  saveRules.addEventListener('click', () => save(false));

  return el(
    'article',
    { class: 'card group', 'data-group': g.path },
    el('h3', {}, g.name, ' ', el('code', { class: 'id', text: g.path })),
    el('fieldset', {}, el('legend', { text: 'Active profile' }), profiles),
    addForm,
    el('p', {}, auto, el('label', { for: autoId, text: ' Choose the profile automatically by the rules' })),
    el('label', { for: rulesId, text: 'Selection rules' }),
    rules,
    el('div', { class: 'control-line' }, saveRules, rulesStatus),
    messages,
    el('button', { type: 'button', class: 'danger', text: 'Dissolve group', onclick: () => act('delete-group', { group: g.path }, [`Dissolve the group “${g.name}”? A group is dissolved when it holds one profile only.`, 'Dissolve group']) }),
    error
  );
}

// Checks a rule text without saving it: the evaluator's messages with the host's
// hints, or that the rules read fine.
async function checkRules(g, text, messages) {
  const current = latest('rules ' + g.path);
  let r;
  try {
    r = await read('check-rules', { group: g.path, rules: text });
  } catch (e) {
    if (!current()) return;
    if (e.status === 404) {
      // A server without the check: the rules are checked when they are saved.
      messages.className = 'messages';
      messages.textContent = 'The rules are checked when they are saved.';
      return;
    }
    messages.className = 'messages bad';
    messages.replaceChildren(...e.message.split('\n').map((l) => el('p', { text: l })));
    return;
  }
  if (!current()) return;
  // { ok, message: the evaluator's, hint: the host's sentence, warnings: names that are
  // no profile of the group }
  const lines = r.ok ? [] : [r.message || 'The rules do not read.'].concat(r.hint ? [r.hint] : []);
  const warnings = r.warnings || [];
  if (lines.length === 0) {
    messages.className = 'messages ok';
    messages.replaceChildren(el('p', { text: 'The rules read fine.' }), ...warnings.map((l) => el('p', { class: 'warning', text: l })));
    return;
  }
  messages.className = 'messages bad';
  messages.replaceChildren(...lines.concat(warnings).map((l) => el('p', { text: l })));
}

function choiceText(g) {
  if (g.chosenBy === 'signal') return 'Chosen by the signal.';
  const parts = [];
  parts.push(g.active ? `Chooses “${g.active}”` : 'Chooses no profile');
  if (g.statement) parts.push(`by ${g.statement}`);
  else if (g.by) parts.push(`by ${g.by}`);
  return parts.join(' ') + '.';
}

async function tryProperties(e) {
  e.preventDefault();
  const box = $('try-result');
  box.replaceChildren(el('p', { class: 'hint', text: 'Checking…' }));
  try {
    const r = await recheck();
    const groups = r.groups || [];
    const table = el('table', {}, el('caption', { text: 'Profiles chosen for these properties' }),
      el('thead', {}, el('tr', {}, el('th', { scope: 'col', text: 'Group' }), el('th', { scope: 'col', text: 'Chosen' }))),
      el('tbody', {}, groups.map((g) => el('tr', {}, el('th', { scope: 'row', text: g.name || g.path }), el('td', { text: choiceText(g) })))));
    box.replaceChildren(groups.length ? table : el('p', { text: 'No profile group chooses its profile automatically.' }));
    for (const m of r.messages || []) box.append(el('p', { class: 'refusal', text: m }));
  } catch (err) {
    box.replaceChildren(el('p', { class: 'refusal', role: 'alert', text: err.message }));
  }
  if (activeView() === 'profiles') renderGroups();
}

// A page given by its display name becomes its id, so the group's path holds ids (the
// library names a group by its pages' ids when it loads the settings).
function pageId(folderPath, given) {
  let node = state.tree;
  for (const id of folderPath ? folderPath.split('\\') : []) {
    node = node && (node.folders || []).find((f) => f.id.toLowerCase() === id.toLowerCase());
  }
  const pages = (node && node.folders) || [];
  const lower = given.toLowerCase();
  const page = pages.find((f) => f.id.toLowerCase() === lower) || pages.find((f) => (f.name || '').toLowerCase() === lower);
  return page ? page.id : given;
}

async function createGroup(e) {
  e.preventDefault();
  const folder = $('cg-folder').value.trim();
  const pages = $('cg-pages').value.split(',').map((p) => pageId(folder, p.trim())).filter(Boolean);
  try {
    showError($('cg-error'), null);
    await change('create-group', { folder, pages, name: $('cg-name').value, firstProfile: $('cg-first').value });
    $('create-group-box').open = false;
    await renderGroups();
    await loadTree();
  } catch (err) {
    showError($('cg-error'), err);
  }
}

// ---- appliance categories ----------------------------------------------------------

async function renderCategories() {
  const current = latest('categories');
  const box = $('categories');
  let r;
  try {
    r = await read('categories');
  } catch (e) {
    if (current()) box.replaceChildren(el('p', { class: 'refusal', role: 'alert', text: e.message }));
    return;
  }
  if (!current()) return;
  box.replaceChildren(...(r.categories || []).map(categoryCard));
}

function categoryCard(c) {
  const error = el('p', { class: 'refusal', role: 'alert' });
  const act = async (name, args, ask) => {
    if (ask && !(await confirmAction(ask[0], ask[1]))) return;
    try {
      error.textContent = '';
      const r = await change(name, args);
      if (r && r.note) toast(r.note);
      await renderCategories();
      await loadTree();
    } catch (e) {
      error.textContent = e.message;
    }
  };
  const radioName = uid('cat');
  const list = el('ul', { class: 'profiles' });
  for (const p of c.profiles || []) {
    const id = uid('tp');
    const radio = el('input', { type: 'radio', name: radioName, id, disabled: !c.selectable });
    radio.checked = !!p.active;
    radio.addEventListener('change', () => act('activate-tarn-profile', { profile: p.id }));
    const rename = el('input', { 'aria-label': 'New name for ' + p.name, class: 'short', placeholder: 'new name' });
    const page = el('input', { 'aria-label': 'Page to add to ' + p.name, class: 'short', placeholder: 'page id' });
    list.append(
      el('li', {},
        radio,
        el('label', { for: id, text: p.name }),
        el('code', { class: 'id', text: p.id }),
        el('span', { class: 'actions' },
          rename,
          el('button', { type: 'button', text: 'Rename', onclick: () => act('rename-tarn-profile', { profile: p.id, name: rename.value }) }),
          el('button', { type: 'button', text: 'Delete', 'aria-label': 'Delete profile ' + p.name, onclick: () => act('delete-tarn-profile', { profile: p.id }, [`Delete the profile “${p.name}” and the settings it holds?`, 'Delete profile']) }),
          page,
          el('button', { type: 'button', text: 'Add page', onclick: () => act('add-page', { profile: p.id, page: page.value }) }),
          el('button', { type: 'button', text: 'Remove page', onclick: () => act('delete-page', { profile: p.id, page: page.value }, [`Remove the page “${page.value}” from “${p.name}”, with the settings it overrides?`, 'Remove page']) })
        )
      )
    );
  }
  const newProfile = el('input', { 'aria-label': 'Name of a new profile in ' + c.name, class: 'short', placeholder: 'new profile name' });
  const newName = el('input', { 'aria-label': 'New name for category ' + c.name, class: 'short', placeholder: 'new name' });
  return el('article', { class: 'card category', 'data-category': c.id },
    el('h3', {}, c.name, ' ', el('code', { class: 'id', text: c.id }), c.selectable ? null : el('span', { class: 'badge', text: 'chosen by the signal' })),
    list,
    el('form', { class: 'inline', onsubmit: (e) => { e.preventDefault(); act('create-tarn-profile', { category: c.id, name: newProfile.value }); } },
      newProfile, el('button', { type: 'submit', text: 'Add profile' })),
    el('form', { class: 'inline rename-category', onsubmit: (e) => { e.preventDefault(); act('rename-category', { category: c.id, name: newName.value }); } },
      newName, el('button', { type: 'submit', text: 'Rename category' }),
      el('button', { type: 'button', class: 'danger', text: 'Delete category', onclick: () => act('delete-category', { category: c.id }, [`Delete the category “${c.name}” with its profiles and their settings?`, 'Delete category']) })),
    error
  );
}

async function temporary(name, args) {
  showError($('temp-error'), null);
  $('temp-note').textContent = '';
  try {
    await change(name, args);
    $('temp-note').textContent = name === 'clear-temporary' ? 'The temporary profile is empty.' : 'Stored.';
    await loadTree();
  } catch (e) {
    showError($('temp-error'), e);
  }
}

// ---- history of revisions ----------------------------------------------------------

// The Undo of a change this page made: while the settings still stand at the revision
// the change left, the revision before it (the newest kept one) is restored, which
// brings back everything the change did; once another program saved after it, only
// the values the change replaced are set back, so that program's save stays.
async function undoByRevision(entry) {
  if (entry.revision) {
    const list = await read('history', { limit: 2 });
    if (list.length === 2 && list[0].revision === entry.revision) {
      await change('restore', { revision: list[1].revision });
      return;
    }
  }
  await restoreValues(entry);
}

function when(savedAt) {
  if (!savedAt) return '';
  const d = new Date(savedAt);
  return isNaN(d) ? savedAt : d.toLocaleString();
}

async function renderHistory() {
  const current = latest('history');
  let list;
  try {
    showError($('history-error'), null);
    list = await read('history');
  } catch (e) {
    if (current()) showError($('history-error'), e);
    return;
  }
  if (!current()) return;
  $('history').replaceChildren(...list.map(historyEntry));
}

function historyEntry(r) {
  const changes = el('ul', { class: 'changes', hidden: true });
  for (const path of r.changed) {
    changes.append(el('li', {}, el('code', { class: 'id', text: path })));
  }
  const count = r.changed.length === 1 ? '1 value changed' : r.changed.length + ' values changed';
  const summary = r.compared ? count : 'the oldest kept revision';
  const showButton = el('button', { type: 'button', text: 'Show changes', 'aria-expanded': 'false', disabled: !r.compared || r.changed.length === 0 });
  showButton.addEventListener('click', () => {
    changes.hidden = !changes.hidden;
    showButton.textContent = changes.hidden ? 'Show changes' : 'Hide changes';
    showButton.setAttribute('aria-expanded', changes.hidden ? 'false' : 'true');
  });
  const actions = el('span', { class: 'actions' }, showButton);
  if (!r.current) {
    actions.append(el('button', {
      type: 'button', text: 'Restore', 'aria-label': 'Restore revision ' + r.revision,
      onclick: () => restoreRevision(r.revision),
    }));
  }
  return el('li', { class: 'card revision', 'data-revision': String(r.revision) },
    el('h3', {}, 'Revision ' + r.revision, r.current ? el('span', { class: 'badge', text: 'current' }) : null),
    el('p', { class: 'hint', text: [when(r.savedAt), summary].filter(Boolean).join(' · ') }),
    actions,
    changes
  );
}

async function restoreRevision(revision) {
  if (!(await confirmAction('Restore revision ' + revision + '? Its settings replace the current ones; the current ones stay in the history.', 'Restore'))) return;
  try {
    showError($('history-error'), null);
    const r = await change('restore', { revision });
    toast('Restored revision ' + revision + '; the settings are now at revision ' + r.revision + '.');
  } catch (e) {
    showError($('history-error'), e);
  }
  await loadTree();
  await renderHistory();
}

// ---- export and import -------------------------------------------------------------

async function exportSettings() {
  const { res, body: blob } = await request('/api/export', {}, (r) => (r.ok ? r.blob() : r.json()));
  if (!res.ok || blob === undefined) {
    toast((blob && blob.error) || 'The export failed.');
    return;
  }
  const link = $('export-link');
  if (link.href) URL.revokeObjectURL(link.href);
  link.href = URL.createObjectURL(blob);
  link.hidden = false;
  link.click();
  toast('Exported ' + blob.size + ' bytes.');
}

async function importSettings(e) {
  e.preventDefault();
  const file = $('import-file').files[0];
  showError($('import-error'), null);
  $('import-note').textContent = '';
  if (!file) return;
  if (!(await confirmAction(`Replace every setting by those of “${file.name}”?`, 'Import'))) return;
  state.inFlight++;
  try {
    const { res, body } = await request(
      '/api/import?name=' + encodeURIComponent(file.name),
      { method: 'POST', headers: { 'Content-Type': 'application/octet-stream' }, body: file },
      asJson
    );
    if (body === undefined) throw new ApiError('The server gave no readable answer (HTTP ' + res.status + ').', 1, res.status);
    if (!res.ok || body.error) throw new ApiError(body.error || 'The import failed.', body.exit, res.status);
    await refreshSession();
    $('import-note').textContent = 'Imported ' + file.name + (body.revision ? '; the settings are at revision ' + body.revision + '.' : '.');
    await loadTree();
    await showSettings();
  } catch (err) {
    showError($('import-error'), err);
  } finally {
    await refreshSession();
    state.inFlight--;
  }
}

// ---- start -------------------------------------------------------------------------

async function start() {
  setUpTabs();
  setUpTree();
  const s = await refreshSession();
  if (!s) {
    $('edition').textContent = (await access) ? 'The server did not answer.' : NO_ACCESS;
    return;
  }
  state.edition = s.edition;
  const appliance = s.edition === 'appliance';
  $('edition').textContent = appliance ? 'Appliance edition' : 'Renderer edition';
  $('tab-appliance').hidden = !appliance;
  $('tab-profiles').hidden = appliance;
  document.body.classList.add('edition-' + s.edition);
  $('search').addEventListener('input', () => {
    runSearch();
    noteRoute(false);
  });
  $('modified-only').addEventListener('change', () => {
    state.modifiedOnly = $('modified-only').checked;
    noteRoute(true);
    showSettings();
  });
  $('reset-folder').addEventListener('click', resetFolder);
  $('confirm').addEventListener('cancel', () => ($('confirm').returnValue = ''));
  window.addEventListener('popstate', followAddress);
  window.addEventListener('hashchange', () => {
    if (location.hash.startsWith('#/') && location.hash !== routeOf()) followAddress();
  });
  $('reload').addEventListener('click', reloadAll);
  $('try').addEventListener('submit', tryProperties);
  $('create-group').addEventListener('submit', createGroup);
  $('create-category').addEventListener('submit', async (e) => {
    e.preventDefault();
    try {
      showError($('cc-error'), null);
      await change('create-category', { name: $('cc-name').value });
      await renderCategories();
    } catch (err) {
      showError($('cc-error'), err);
    }
  });
  $('store-temp').addEventListener('submit', (e) => {
    e.preventDefault();
    temporary('store-temporary', { page: $('st-page').value, target: $('st-target').value });
  });
  $('clear-temp').addEventListener('click', async () => {
    if (await confirmAction('Clear the temporary profile? The changes it holds are lost.', 'Clear')) temporary('clear-temporary', {});
  });
  $('export').addEventListener('click', exportSettings);
  $('import').addEventListener('submit', importSettings);
  await loadTree();
  await followAddress();
  if (!location.hash.startsWith('#/')) history.replaceState(null, '', routeOf());
  setInterval(pollRevision, 2000);
  document.body.dataset.ready = 'true';
}

document.addEventListener('DOMContentLoaded', start);
