// The settings editor's page: every view reads and changes the settings through the
// JSON API of the server (/api/NAME, the tool's commands), nothing else.
'use strict';

const state = {
  edition: 'renderer',
  known: 0,          // the stored revision this page last saw or made
  tree: null,
  index: [],         // every folder and value, for the search
  folder: null,      // path of the folder on show
  rules: new Map(),  // group path -> timer of a pending rule save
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
async function change(name, args) {
  state.inFlight++;
  try {
    return await call(name, args, 'POST');
  } finally {
    await refreshSession();
    state.inFlight--;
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

function toast(text) {
  const t = $('toast');
  t.textContent = text;
  t.classList.add('shown');
  clearTimeout(toast.timer);
  toast.timer = setTimeout(() => t.classList.remove('shown'), 3500);
}

function showError(target, error) {
  target.textContent = error ? error.message || String(error) : '';
}

function show(value) {
  if (value === undefined || value === null) return '';
  if (typeof value === 'boolean') return value ? 'on' : 'off';
  return String(value);
}

// ---- revision and reload ---------------------------------------------------------

async function refreshSession() {
  try {
    const s = await read('session');
    state.known = Math.max(state.known, s.storedRevision);
    // 0: neither the settings file nor the registry holds settings yet (the defaults).
    $('revision').textContent = s.storedRevision ? 'Revision ' + s.storedRevision : 'Defaults, not saved yet';
    return s;
  } catch (e) {
    return null;
  }
}

async function pollRevision() {
  // While a change of this page is under way, a higher revision may be its own.
  if (state.inFlight > 0) return;
  try {
    const s = await read('session');
    if (state.inFlight === 0 && s.storedRevision > state.known) {
      $('stored-revision').textContent = s.storedRevision;
      $('reload-banner').hidden = false;
    }
  } catch (e) {
    // the server may be gone; the next poll tries again
  }
}

async function reloadAll() {
  // The server loads what another program saved before it answers, so drawing anew is
  // all a reload takes.
  $('reload-banner').hidden = true;
  const s = await refreshSession();
  if (s) state.edition = s.edition;
  await loadTree();
  if (state.folder !== null) await openFolder(state.folder);
  await renderActiveView();
}

// ---- tabs ------------------------------------------------------------------------

function tabs() {
  return [...document.querySelectorAll('[role=tab]')].filter((t) => !t.hidden);
}

function selectTab(tab, focus) {
  for (const t of document.querySelectorAll('[role=tab]')) {
    const on = t === tab;
    t.setAttribute('aria-selected', on ? 'true' : 'false');
    t.tabIndex = on ? 0 : -1;
    $(t.getAttribute('aria-controls')).hidden = !on;
  }
  if (focus) tab.focus();
  renderActiveView();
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

// ---- the tree and the search -----------------------------------------------------

async function loadTree() {
  state.tree = await read('tree');
  state.index = [];
  const tree = $('tree');
  tree.replaceChildren(...buildNodes(state.tree, '', []));
}

function buildNodes(folder, path, names) {
  const nodes = [];
  for (const v of folder.values || []) {
    state.index.push({ kind: 'value', id: v.id, name: v.name, path: join(path, v.id), folder: path, names: names.concat(v.name || v.id) });
  }
  for (const f of folder.folders || []) {
    const childPath = join(path, f.id);
    const childNames = names.concat(f.name || f.id);
    state.index.push({ kind: 'folder', id: f.id, name: f.name, path: childPath, folder: childPath, names: childNames });
    const children = buildNodes(f, childPath, childNames);
    const sub = el('ul', { role: 'group', hidden: true });
    sub.append(...children);
    const hasChildren = (f.folders || []).length > 0;
    const label = f.name || f.id;
    const twist = hasChildren
      ? el('button', { type: 'button', class: 'twist', 'aria-expanded': 'false', 'aria-label': 'Show what ' + label + ' holds', text: '▸' })
      : el('span', { class: 'twist spacer', 'aria-hidden': 'true' });
    if (hasChildren) {
      twist.addEventListener('click', () => {
        const open = twist.getAttribute('aria-expanded') !== 'true';
        twist.setAttribute('aria-expanded', open ? 'true' : 'false');
        twist.textContent = open ? '▾' : '▸';
        sub.hidden = !open;
      });
    }
    const open = el('button', { type: 'button', class: 'node-name', 'data-path': childPath, title: childPath, text: label });
    open.addEventListener('click', () => openFolder(childPath));
    nodes.push(el('li', {}, el('div', { class: 'node' }, twist, open), hasChildren ? sub : null));
  }
  return nodes;
}

function runSearch() {
  const text = $('search').value.trim().toLowerCase();
  const list = $('search-results');
  if (!text) {
    list.hidden = true;
    $('tree').hidden = false;
    $('search-count').textContent = '';
    return;
  }
  const hits = state.index.filter(
    (e) => e.id.toLowerCase().includes(text) || (e.name || '').toLowerCase().includes(text) || e.path.toLowerCase().includes(text)
  );
  const shown = hits.slice(0, 100);
  list.replaceChildren(
    ...shown.map((hit) =>
      el(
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
          el('span', { class: 'hint', text: hit.names.join(' › ') })
        )
      )
    )
  );
  list.hidden = false;
  $('tree').hidden = true;
  $('search-count').textContent =
    hits.length === 0 ? 'Nothing matches.' : hits.length > shown.length ? `${hits.length} matches, the first ${shown.length} shown.` : hits.length === 1 ? 'One match.' : `${hits.length} matches.`;
}

// ---- a folder's values as a form -------------------------------------------------

function findFolder(path) {
  let node = state.tree;
  if (!path) return node;
  for (const id of path.split('\\')) {
    node = (node.folders || []).find((f) => f.id === id);
    if (!node) return null;
  }
  return node;
}

function displayPath(path) {
  const names = [];
  let node = state.tree;
  for (const id of path ? path.split('\\') : []) {
    node = node && (node.folders || []).find((f) => f.id === id);
    names.push(node ? node.name || id : id);
  }
  return names.join(' › ');
}

async function openFolder(path, focusValue) {
  const current = latest('folder');
  state.folder = path;
  for (const b of document.querySelectorAll('.node-name[aria-current]')) b.removeAttribute('aria-current');
  const button = document.querySelector(`.node-name[data-path="${CSS.escape(path)}"]`);
  if (button) button.setAttribute('aria-current', 'true');
  $('folder-title').textContent = displayPath(path) || 'Top level';
  $('folder-path').textContent = path;
  const form = $('values');
  form.replaceChildren(el('p', { class: 'hint', text: 'Loading…' }));
  let listing;
  try {
    listing = await read('list', { path });
  } catch (e) {
    if (current()) form.replaceChildren(el('p', { class: 'refusal', role: 'alert', text: e.message }));
    return;
  }
  if (!current()) return;
  $('subfolders').replaceChildren(
    ...(listing.folders || []).map((f) =>
      el('button', { type: 'button', class: 'chip', onclick: () => openFolder(join(path, f.id)), text: f.name || f.id })
    )
  );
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
  $('folder-note').textContent = values.length === 0 ? 'This folder holds no values of its own.' : '';
  const rows = await Promise.all(values.map((v) => valueRow(path, v)));
  if (!current()) return;
  form.replaceChildren(...rows);
  if (focusValue) {
    const row = form.querySelector(`[data-path="${CSS.escape(focusValue)}"]`);
    if (row) {
      row.scrollIntoView({ block: 'center' });
      const control = row.querySelector('input, select, textarea');
      if (control) control.focus();
    }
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
  if (d.kind === 'integer') {
    const input = el('input', Object.assign({ type: 'number', step: '1', inputmode: 'numeric' }, common));
    if (d.rangeForm === 'interval') {
      if (d.minimum !== undefined) input.min = d.minimum;
      if (d.maximum !== undefined) input.max = d.maximum;
    }
    input.value = show(d.value);
    return input;
  }
  if (d.kind === 'binary') {
    const area = el('textarea', Object.assign({ class: 'hex', rows: 3, spellcheck: 'false' }, common));
    area.value = hexView(d.value);
    return area;
  }
  const input = el('input', Object.assign({ type: 'text' }, common));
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
  if (kind === 'binary') return control.value.replace(/\s+/g, '');
  return control.value;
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
  const control = controlFor(d, controlId, metaId + ' ' + errorId);
  const status = el('span', { class: 'saved', role: 'status' });
  const refusal = el('p', { class: 'refusal', id: errorId, role: 'alert' });
  const meta = el('p', { class: 'meta', id: metaId });
  const facts = [];
  if (d.default !== undefined) facts.push(['Default', show(d.default)]);
  if (d.neutral !== undefined && d.neutral !== null && d.neutral !== '') facts.push(['Neutral', show(d.neutral)]);
  const range = rangeText(d);
  if (range) facts.push(['Range', range]);
  for (const [k, v] of facts) meta.append(el('span', { class: 'fact' }, el('b', { text: k + ': ' }), v));
  if (d.kind && d.kind !== 'string') meta.append(el('span', { class: 'fact kind', text: d.kind }));

  let current = controlValue(control, d.kind);
  const save = async () => {
    const value = controlValue(control, d.kind);
    if (value === current) return;
    status.textContent = 'Saving…';
    try {
      const r = await change('set', { path, value });
      current = value;
      control.removeAttribute('aria-invalid');
      refusal.textContent = '';
      status.classList.remove('failed');
      status.textContent = 'Saved' + (r.revision ? ' (revision ' + r.revision + ')' : '');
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
    try {
      await change('reset', { path });
      const fresh = await describe(path, entry);
      const replacement = await valueRow(folder, Object.assign({}, entry, { value: fresh.value }));
      row.replaceWith(replacement);
      replacement.querySelector('.saved').textContent = 'Reset to the default';
      const c = replacement.querySelector('input, select, textarea');
      if (c) c.focus();
    } catch (e) {
      refusal.textContent = e.message;
    }
  });

  const label = el('label', { for: controlId, text: d.name || d.id });
  const row = el(
    'div',
    { class: 'value kind-' + d.kind, 'data-path': path },
    el('div', { class: 'label-line' }, label, el('code', { class: 'id', text: d.id || entry.id })),
    el('div', { class: 'control-line' }, control, reset, status),
    meta,
    // The catalogue's placeholder "help" says nothing worth a line.
    d.help && d.help !== d.name && d.help.toLowerCase() !== 'help' ? el('p', { class: 'help', text: d.help }) : null,
    refusal
  );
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
                await openFolder(state.folder);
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
  const act = async (name, args) => {
    try {
      error.textContent = '';
      const r = await change(name, args);
      if (r.note) toast(r.note);
      await renderGroups();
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
          el('button', { type: 'button', text: 'Delete', 'aria-label': 'Delete profile ' + p.name, onclick: () => act('delete-profile', { group: g.path, profile: p.id }) }),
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
    { class: 'inline', onsubmit: (e) => { e.preventDefault(); act('add-profile', { group: g.path, name: newName.value }); } },
    newName,
    el('button', { type: 'submit', text: 'Add profile' })
  );

  const rulesId = uid('rules');
  const messagesId = uid('messages');
  const rules = el('textarea', { id: rulesId, class: 'rules', rows: 5, spellcheck: 'false', 'aria-describedby': messagesId });
  const messages = el('div', { id: messagesId, class: 'messages', 'aria-live': 'polite' });
  try {
    const r = await read('get', { path: g.path + '\\autoselectRules' });
    rules.value = r.value || '';
  } catch (e) {
    rules.disabled = true;
    messages.textContent = e.message;
  }
  rules.addEventListener('input', () => {
    clearTimeout(state.rules.get(g.path));
    messages.textContent = '…';
    state.rules.set(g.path, setTimeout(() => checkRules(g, rules.value, messages), 500));
  });

  return el(
    'article',
    { class: 'card group', 'data-group': g.path },
    el('h3', {}, g.name, ' ', el('code', { class: 'id', text: g.path })),
    el('fieldset', {}, el('legend', { text: 'Active profile' }), profiles),
    addForm,
    el('p', {}, auto, el('label', { for: autoId, text: ' Choose the profile automatically by the rules' })),
    el('label', { for: rulesId, text: 'Selection rules' }),
    rules,
    messages,
    el('button', { type: 'button', class: 'danger', text: 'Dissolve group', onclick: () => act('delete-group', { group: g.path }) }),
    error
  );
}

// Saves the rule text and re-checks, so the evaluator's messages show as one types.
async function checkRules(g, text, messages) {
  try {
    await change('set', { path: g.path + '\\autoselectRules', value: text });
  } catch (e) {
    messages.textContent = e.message;
    return;
  }
  let lines = [];
  try {
    const r = await recheck();
    lines = (r.messages || []).filter((m) => m.startsWith(g.path));
    const mine = (r.groups || []).find((x) => x.path === g.path);
    if (lines.length === 0) {
      messages.textContent = 'The rules read fine.' + (mine ? ' ' + choiceText(mine) : '');
      messages.className = 'messages ok';
      return;
    }
  } catch (e) {
    lines = e.message.split('\n').filter((m) => m.startsWith(g.path) || !m.includes(':'));
    if (lines.length === 0) lines = [e.message];
  }
  messages.className = 'messages bad';
  messages.replaceChildren(...lines.map((l) => el('p', { text: l })));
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

async function createGroup(e) {
  e.preventDefault();
  const pages = $('cg-pages').value.split(',').map((p) => p.trim()).filter(Boolean);
  try {
    showError($('cg-error'), null);
    await change('create-group', { folder: $('cg-folder').value.trim(), pages, name: $('cg-name').value, firstProfile: $('cg-first').value });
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
  const act = async (name, args) => {
    try {
      error.textContent = '';
      await change(name, args);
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
          el('button', { type: 'button', text: 'Delete', 'aria-label': 'Delete profile ' + p.name, onclick: () => act('delete-tarn-profile', { profile: p.id }) }),
          page,
          el('button', { type: 'button', text: 'Add page', onclick: () => act('add-page', { profile: p.id, page: page.value }) }),
          el('button', { type: 'button', text: 'Remove page', onclick: () => act('delete-page', { profile: p.id, page: page.value }) })
        )
      )
    );
  }
  const newProfile = el('input', { 'aria-label': 'Name of a new profile in ' + c.name, class: 'short', placeholder: 'new profile name' });
  const newName = el('input', { 'aria-label': 'New name for category ' + c.name, class: 'short', placeholder: 'new name' });
  return el('article', { class: 'card category' },
    el('h3', {}, c.name, ' ', el('code', { class: 'id', text: c.id }), c.selectable ? null : el('span', { class: 'badge', text: 'chosen by the signal' })),
    list,
    el('form', { class: 'inline', onsubmit: (e) => { e.preventDefault(); act('create-tarn-profile', { category: c.id, name: newProfile.value }); } },
      newProfile, el('button', { type: 'submit', text: 'Add profile' })),
    el('form', { class: 'inline', onsubmit: (e) => { e.preventDefault(); act('rename-category', { category: c.id, name: newName.value }); } },
      newName, el('button', { type: 'submit', text: 'Rename category' }),
      el('button', { type: 'button', class: 'danger', text: 'Delete category', onclick: () => act('delete-category', { category: c.id }) })),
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
  $('search').addEventListener('input', runSearch);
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
  $('clear-temp').addEventListener('click', () => temporary('clear-temporary', {}));
  $('export').addEventListener('click', exportSettings);
  $('import').addEventListener('submit', importSettings);
  await loadTree();
  await openFolder('');
  setInterval(pollRevision, 2000);
  document.body.dataset.ready = 'true';
}

document.addEventListener('DOMContentLoaded', start);
