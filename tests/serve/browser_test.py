"""The editor in a real headless Chromium (Debian's chromium and chromedriver, driven
by Debian's python3-selenium): the flows a user goes through, each checked against
what the command line reads back afterwards.
  ORL_SCREENSHOTS=DIR  also saves screenshots of the main views into DIR"""

import http.server
import json
import os
import shutil
import sys
import tempfile
import threading
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import serve_support  # noqa: E402
from serve_support import Server  # noqa: E402

from selenium import webdriver  # noqa: E402
from selenium.common.exceptions import (ElementClickInterceptedException,  # noqa: E402
                                        ElementNotInteractableException, StaleElementReferenceException)
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support import expected_conditions as EC  # noqa: E402
from selenium.webdriver.support.ui import Select, WebDriverWait  # noqa: E402

DEBAND = "processing\\artifactRemoval\\debandLevel"
SHOTS = os.environ.get("ORL_SCREENSHOTS", "")
CHROMIUM = os.environ.get("ORL_CHROMIUM", "/usr/bin/chromium")
CHROMEDRIVER = os.environ.get("ORL_CHROMEDRIVER", "/usr/bin/chromedriver")

# How often the waits look again (seconds).
POLL = 0.05

driver = None
downloads = None


def setUpModule():
    global driver, downloads
    downloads = tempfile.mkdtemp(prefix="orl-downloads-")
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for arg in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                "--window-size=1280,900", "--no-first-run", "--disable-extensions"):
        options.add_argument(arg)
    options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                              "download.prompt_for_download": False})
    driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
    driver.set_page_load_timeout(30)


def tearDownModule():
    if driver:
        driver.quit()
    shutil.rmtree(downloads, ignore_errors=True)


def wait(condition, timeout=15):
    """condition(driver), tried again until it gives something true. The page draws its
    views anew after changes, so conditions look their elements up each time: an element
    met while it is being replaced is looked for again."""
    return WebDriverWait(driver, timeout, poll_frequency=POLL,
                         ignored_exceptions=(StaleElementReferenceException,)).until(condition)


def by_css(css):
    return wait(EC.presence_of_element_located((By.CSS_SELECTOR, css)))


def text_appears(css, text):
    return wait(EC.text_to_be_present_in_element((By.CSS_SELECTOR, css), text))


def settled():
    """Waits until the page has no request to the server under way, i.e. until what the
    last action asked for is drawn."""
    wait(lambda d: d.execute_script("return document.body.dataset.idle === 'true'"))


def act(action, timeout=15):
    """Runs action(driver) (which looks up what it touches) until it gets through: again
    when its element was just drawn anew, or is not yet shown or covered."""
    def attempt(d):
        action(d)
        return True
    WebDriverWait(driver, timeout, poll_frequency=POLL, ignored_exceptions=(
        StaleElementReferenceException, ElementNotInteractableException, ElementClickInterceptedException)).until(attempt)


def click(css):
    act(lambda d: d.find_element(By.CSS_SELECTOR, css).click())


def open_editor(server):
    """Opens the address the server printed last, as a user does; its code is then used,
    and server.url becomes the next address the server prints."""
    driver.delete_all_cookies()
    driver.get("about:blank")  # an address that differs only in its fragment would not load anew
    driver.get(server.url)
    wait(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
    server.used_url, server.url = server.url, server.next_address().group(0)
    settled()


def shot(name):
    if SHOTS:
        os.makedirs(SHOTS, exist_ok=True)
        driver.save_screenshot(os.path.join(SHOTS, name))


def row_css(path):
    return '.value[data-path="%s"]' % path.replace("\\", "\\\\")


def value_row(path):
    return by_css(row_css(path))


def control_css(path):
    return row_css(path) + " .control-line > :is(input, select, textarea)"


def open_folder(*names):
    """Opens a folder by the tree, clicking one display name per level (each click opens
    that folder and shows what it holds), and waits until its values are drawn."""
    settled()  # a tree drawn anew by an earlier action would swap the nodes away
    item = "//ul[@id='tree']"
    for i, name in enumerate(names):
        item += "%s/li[@role='treeitem'][div/span[@class='node-name' and normalize-space()='%s']]" % ("/ul" if i else "", name)
        act(lambda d: d.find_element(By.XPATH, item + "/div[@class='node']").click())
        wait(lambda d: d.find_element(By.XPATH, item).get_attribute("aria-selected") == "true")
    text_appears("#folder-title", names[-1])
    settled()


def route():
    return driver.execute_script("return location.hash")


def confirm(answer):
    """Answers the confirmation the page asks: True confirms, False cancels. Returns its text."""
    wait(lambda d: d.execute_script("return document.getElementById('confirm').open"))
    text = by_css("#confirm-text").text
    click("#confirm-yes" if answer else "#confirm-no")
    wait(lambda d: not d.execute_script("return document.getElementById('confirm').open"))
    return text


def undo():
    """Clicks the Undo of the toast and waits until its change is taken back."""
    wait(EC.visibility_of_element_located((By.ID, "toast-undo")))
    click("#toast-undo")
    text_appears("#toast-text", "Undone")
    settled()


def overflow():
    """How far the page reaches past the window's width (0 or less: no sideways scrolling)."""
    return driver.execute_script("return document.documentElement.scrollWidth - window.innerWidth")


class Editor(unittest.TestCase):
    def setUp(self):
        self.server = Server()
        open_editor(self.server)

    def tearDown(self):
        self.server.stop()

    def cli_value(self, path):
        return self.server.cli_json("get", path)[1]["value"]

    def revision(self):
        return self.server.api("session")[1]["storedRevision"]

    def test_code_leaves_the_address_and_the_token_stays_with_the_origin(self):
        s = self.server
        self.assertEqual(driver.current_url, "http://%s:%d/#/" % (s.host, s.port))
        self.assertIn("Renderer edition", by_css("#edition").text)
        # The token is in the origin's own storage; no cookie carries it.
        self.assertEqual(driver.get_cookies(), [])
        self.assertEqual(driver.execute_script("return sessionStorage.getItem('orlsettings-token')"), s.token)

        def ready():
            wait(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
            self.assertIn("Renderer edition", by_css("#edition").text)
        driver.refresh()
        ready()
        first = driver.current_window_handle
        driver.switch_to.new_window("tab")
        try:
            driver.get(s.origin + "/#/processing/artifactRemoval")
            ready()
        finally:
            driver.close()
            driver.switch_to.window(first)
        # The address the browser used opens nothing where no token is kept.
        driver.execute_script("localStorage.clear(); sessionStorage.clear()")
        driver.get("about:blank")
        driver.get(s.used_url)
        text_appears("#edition", "one-time access code")
        self.assertEqual(driver.current_url, "http://%s:%d/" % (s.host, s.port))
        # A fresh code followed by a route opens that route, and leaves the address too.
        driver.get("about:blank")
        driver.get(s.url + "/processing/artifactRemoval")
        ready()
        text_appears("#folder-title", "artifact removal")
        self.assertEqual(driver.current_url, "http://%s:%d/#/processing/artifactRemoval" % (s.host, s.port))
        s.url = s.next_address().group(0)

    def test_change_refusal_and_undo_of_a_value(self):
        open_folder("processing", "artifact removal")
        field = by_css(control_css(DEBAND))
        label = by_css(row_css(DEBAND) + " label")
        self.assertEqual(label.get_attribute("for"), field.get_attribute("id"))
        self.set_field(DEBAND, "2")
        text_appears(row_css(DEBAND) + " .saved", "Saved")
        self.assertEqual(self.cli_value(DEBAND), 2)

        # Refusals quote what was typed, and leave the stored value alone.
        for typed, says in (("9", "0..2"), ("abc", '"abc" is not a')):
            self.set_field(DEBAND, typed)
            text_appears(row_css(DEBAND) + " .refusal", says)
            field = by_css(control_css(DEBAND))
            self.assertEqual(field.get_attribute("aria-invalid"), "true")
            self.assertIn(by_css(row_css(DEBAND) + " .refusal").get_attribute("id"),
                          field.get_attribute("aria-describedby"))
            self.assertEqual(self.cli_value(DEBAND), 2)
        shot("editor-settings.png")

        # The toast of the last change offers to take it back: by restoring the revision
        # before the change, as nothing else was saved since.
        driver.execute_script("""window.restores = [];
            const send = window.fetch;
            window.fetch = (url, options) => {
              if (String(url).startsWith('/api/restore')) window.restores.push(options.body);
              return send(url, options);
            };""")
        self.set_field(DEBAND, "1")
        text_appears("#toast-text", "Changed")
        before = self.revision()
        undo()
        self.assertEqual(self.cli_value(DEBAND), 2)
        self.assertEqual(driver.execute_script("return window.restores"), [json.dumps({"revision": before - 1}, separators=(",", ":"))])
        wait(lambda d: d.find_element(By.CSS_SELECTOR, control_css(DEBAND)).get_attribute("value") == "2")

    def test_reset_of_a_value(self):
        self.assertEqual(self.server.api("set", {"path": DEBAND, "value": "2"})[0], 200)
        open_folder("processing", "artifact removal")
        click(row_css(DEBAND) + " button.reset")
        # The row is drawn anew with the default.
        text_appears(row_css(DEBAND) + " .saved", "Reset")
        self.assertEqual(by_css(control_css(DEBAND)).get_attribute("value"), "0")
        self.assertEqual(self.cli_value(DEBAND), 0)

    def test_default_is_what_a_new_file_holds(self):
        # A new file holds shortcuts where the catalogue's default is empty: that is the
        # default shown (the catalogue's beside it, labelled), nothing is modified, and
        # Reset brings the new file's value back.
        key = "config\\keys\\keySettings"
        open_folder("configuration", "keyboard shortcuts")
        row = value_row(key)
        self.assertIn("Default: Ctrl+S", row.text)
        self.assertIn("Catalogue default: (empty)", row.text)
        self.assertEqual(driver.find_elements(By.CSS_SELECTOR, "#values .value.modified"), [])
        self.set_field(key, "Ctrl+Q")
        text_appears(row_css(key) + " .saved", "Saved")
        wait(lambda d: d.find_element(By.CSS_SELECTOR, row_css(key) + " .modified-mark").is_displayed())
        click(row_css(key) + " button.reset")
        text_appears(row_css(key) + " .saved", "Reset")
        self.assertEqual(self.cli_value(key), "Ctrl+S")
        click("#modified-only")
        text_appears("#folder-note", "Every value has its default.")

    def set_field(self, path, value, enter=True):
        def type_in(d):
            field = d.find_element(By.CSS_SELECTOR, control_css(path))
            if field.tag_name == "select":
                Select(field).select_by_value(value)
            else:
                field.clear()
                field.send_keys(value, *([Keys.ENTER] if enter else []))
        act(type_in)

    def test_controls_follow_the_kind_of_value(self):
        open_folder("processing", "deinterlacing")
        folder = "processing\\deinterlacing\\"
        options = driver.find_elements(By.CSS_SELECTOR, row_css(folder + "contentType") + " select option")
        self.assertEqual([o.get_attribute("value") for o in options], ["auto", "film", "video"])
        self.assertEqual(by_css(control_css(folder + "autoActivateDeinterlacing")).get_attribute("type"), "checkbox")
        open_folder("processing", "artifact removal")
        # A whole number takes a text field (so a refusal can quote what was typed),
        # with the numeric keyboard on phones, and says its range.
        number = by_css(control_css(DEBAND))
        self.assertEqual([number.get_attribute(a) for a in ("type", "inputmode")], ["text", "numeric"])
        self.assertIn("Range: from 0 to 2", value_row(DEBAND).text)
        self.assertIn("Default: 0", value_row(DEBAND).text)

    def test_search_by_keyboard_and_by_description(self):
        search = by_css("#search")
        search.send_keys("debandlevel")
        text_appears("#search-count", "One match.")
        text_appears("#search-results .hit", DEBAND)
        # A button: Enter opens it.
        act(lambda d: d.find_element(By.CSS_SELECTOR, "#search-results .hit").send_keys(Keys.ENTER))
        text_appears("#folder-title", "artifact removal")
        # The value found gets the focus once its folder is drawn, and shows its description.
        wait(lambda d: d.switch_to.active_element.get_attribute("name") == "debandLevel")
        description = self.server.cli_json("describe", DEBAND)[1]["description"]
        self.assertEqual(by_css(row_css(DEBAND) + " .description").text, description)
        # Words of a description find its value, though neither its id nor its name holds them.
        fade = "processing\\artifactRemoval\\debandFadeLevel"
        words = "banding fades"
        doc = self.server.cli_json("describe", fade)[1]
        self.assertFalse(any(w in (doc["id"] + doc["name"]).lower() for w in words.split()))
        act(lambda d: d.find_element(By.ID, "search").send_keys(Keys.CONTROL, "a", Keys.NULL, words))

        def hit(d):
            found = [h for h in d.find_elements(By.CSS_SELECTOR, "#search-results .hit")
                     if h.find_element(By.CSS_SELECTOR, ".path").text == fade]
            return found and found[0]
        self.assertIn(doc["description"], wait(hit).text)

    def test_tabs_by_keyboard(self):
        tab = by_css("#tab-settings")
        tab.send_keys(Keys.ARROW_RIGHT)
        self.assertEqual(driver.switch_to.active_element.get_attribute("id"), "tab-displays")
        self.assertFalse(by_css("#view-displays").get_attribute("hidden"))

    def test_modified_marker_and_modified_only(self):
        s = self.server
        content = "processing\\deinterlacing\\contentType"
        for path, value in ((DEBAND, "2"), (content, "film")):
            self.assertEqual(s.api("set", {"path": path, "value": value})[0], 200)
        open_folder("processing", "artifact removal")
        marked = driver.execute_script("""
          return [...document.querySelectorAll('#values .value')]
            .filter(r => r.querySelector('.modified-mark').offsetParent !== null).map(r => r.dataset.path);""")
        self.assertIn(DEBAND, marked)
        self.assertNotIn("processing\\artifactRemoval\\debandFadeLevel", marked)

        # Across folders: exactly the values the command line's diff lists, each under
        # its folder, each marked.
        click("#modified-only")
        text_appears("#folder-title", "Modified values")
        settled()
        self.assertIn("modified=1", route())
        changed = {c["path"] for c in s.cli_json("diff")[1]["changed"]}
        self.assertTrue({DEBAND, content} <= changed, changed)
        shown = driver.execute_script("""
          return [...document.querySelectorAll('#values .value')].map(r =>
            [r.dataset.path, r.closest('.modified-folder').dataset.folder,
             r.querySelector('.modified-mark').offsetParent !== null]);""")
        self.assertEqual({p for p, _, _ in shown}, changed)
        for path, folder, mark in shown:
            self.assertEqual(path.rsplit("\\", 1)[0], folder)
            self.assertTrue(mark, path)
        # A value reset there loses its mark; off again, the folder comes back.
        click(row_css(content) + " button.reset")
        text_appears(row_css(content) + " .saved", "Reset")
        self.assertFalse(value_row(content).find_element(By.CSS_SELECTOR, ".modified-mark").is_displayed())
        click("#modified-only")
        text_appears("#folder-title", "artifact removal")
        self.assertEqual(route(), "#/processing/artifactRemoval")

    def test_reset_folder_asks_first_and_can_be_undone(self):
        s = self.server
        fade = "processing\\artifactRemoval\\debandFadeLevel"
        s.api("set", {"path": DEBAND, "value": "2"})
        s.api("set", {"path": fade, "value": "1"})
        open_folder("processing", "artifact removal")
        click("#reset-folder")
        self.assertIn("artifact removal", confirm(False))
        self.assertEqual((self.cli_value(DEBAND), self.cli_value(fade)), (2, 1))
        click("#reset-folder")
        self.assertIn("2 values differ", confirm(True))
        wait(lambda d: d.find_element(By.CSS_SELECTOR, control_css(DEBAND)).get_attribute("value") == "0")
        self.assertEqual((self.cli_value(DEBAND), self.cli_value(fade)), (0, 2))
        before = self.revision()
        undo()
        self.assertEqual((self.cli_value(DEBAND), self.cli_value(fade)), (2, 1))
        # The undo is one change, saved once.
        self.assertEqual(self.revision(), before + 1)
        wait(lambda d: d.find_element(By.CSS_SELECTOR, control_css(DEBAND)).get_attribute("value") == "2")

    def test_address_names_what_is_shown(self):
        open_folder("processing", "artifact removal")
        self.assertEqual(route(), "#/processing/artifactRemoval")
        act(lambda d: d.find_element(By.ID, "search").send_keys("deband level"))
        text_appears("#search-results", DEBAND)
        self.assertEqual(route(), "#/processing/artifactRemoval?q=deband+level")
        # A reload opens the same folder and search.
        driver.refresh()
        wait(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
        text_appears("#folder-title", "artifact removal")
        self.assertEqual(by_css("#search").get_attribute("value"), "deband level")
        text_appears("#search-results", DEBAND)
        act(lambda d: d.find_element(By.ID, "search").send_keys(Keys.CONTROL, "a", Keys.NULL, Keys.BACKSPACE))
        wait(lambda d: route() == "#/processing/artifactRemoval")
        open_folder("processing", "deinterlacing")
        click("#tab-profiles")
        self.assertEqual(route(), "#/processing/deinterlacing?view=profiles")
        # Back and forward walk through the places shown (the tree opened processing on
        # the way to deinterlacing).
        for go, view, folder in ((driver.back, "settings", "processing\\deinterlacing"), (driver.back, "settings", "processing"),
                                 (driver.back, "settings", "processing\\artifactRemoval"), (driver.forward, "settings", "processing"),
                                 (driver.forward, "settings", "processing\\deinterlacing"), (driver.forward, "profiles", None)):
            go()
            wait(lambda d: by_css("#tab-" + view).get_attribute("aria-selected") == "true")
            if folder:
                wait(lambda d: d.find_element(By.ID, "folder-path").text == folder)
                settled()
        # A copied link opens its place in a new load of the page.
        for link, view, title in (("#/processing/deinterlacing", "settings", "deinterlacing"),
                                  ("#/?view=transfer", "transfer", None)):
            driver.get("about:blank")
            driver.get(self.server.origin + "/" + link)
            wait(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
            wait(lambda d: by_css("#tab-" + view).get_attribute("aria-selected") == "true")
            if title:
                text_appears("#folder-title", title)

    def test_folder_tree_by_keyboard(self):
        tree = by_css("#tree")
        self.assertEqual(tree.get_attribute("role"), "tree")
        items = driver.find_elements(By.CSS_SELECTOR, "#tree > [role=treeitem]")
        # The first top-level folder that holds folders, and the one after it.
        at = next(i for i, e in enumerate(items) if e.get_attribute("aria-expanded") == "false")
        self.assertLess(at + 1, len(items))
        # One item in the tab order, and the group of a closed item hidden.
        self.assertEqual(len(driver.find_elements(By.CSS_SELECTOR, "#tree [role=treeitem][tabindex='0']")), 1)

        def focused():
            return driver.switch_to.active_element.get_attribute("data-path")

        def key(k):
            driver.switch_to.active_element.send_keys(k)

        act(lambda d: d.find_element(By.CSS_SELECTOR, "#tree [role=treeitem][tabindex='0']").send_keys(Keys.HOME))
        self.assertEqual(focused(), items[0].get_attribute("data-path"))
        first, second = (i.get_attribute("data-path") for i in items[at:at + 2])
        for _ in range(at):
            key(Keys.ARROW_DOWN)
        self.assertEqual(focused(), first)
        key(Keys.ARROW_DOWN)
        self.assertEqual(focused(), second)
        key(Keys.ARROW_UP)
        self.assertEqual(focused(), first)
        # Right opens, right again goes to the first child, left goes back up, left closes.
        item = by_css("#tree > [role=treeitem][data-path='%s']" % first)
        self.assertEqual(item.get_attribute("aria-expanded"), "false")
        key(Keys.ARROW_RIGHT)
        self.assertEqual(item.get_attribute("aria-expanded"), "true")
        key(Keys.ARROW_RIGHT)
        child = focused()
        self.assertTrue(child.startswith(first + "\\"), child)
        self.assertEqual(driver.switch_to.active_element.get_attribute("aria-level"), "2")
        key(Keys.ARROW_LEFT)
        self.assertEqual(focused(), first)
        key(Keys.ARROW_LEFT)
        self.assertEqual(item.get_attribute("aria-expanded"), "false")
        key(Keys.ARROW_DOWN)
        self.assertEqual(focused(), second)  # the closed folder's children are skipped
        # Enter opens the folder.
        key(Keys.ENTER)
        wait(lambda d: route() == "#/" + second)
        self.assertEqual(by_css("#folder-path").text, second)
        self.assertEqual(by_css("#tree [role=treeitem][aria-selected=true]").get_attribute("data-path"), second)

    def test_every_control_is_labelled_and_long_ids_wrap_at_phone_width(self):
        s = self.server
        # A group over several pages has a long id (its pages' ids), as do its values.
        status, doc = s.api("create-group", {"folder": "processing", "pages": ["deinterlacing", "artifactRemoval", "enhancements"],
                                             "name": "Sources", "firstProfile": "A profile name that runs on and on"})
        self.assertEqual(status, 200, doc)
        group = s.api("groups")[1]["groups"][0]["path"]
        open_folder("processing", "zoom control")  # a page the group did not take in
        for tab in ("tab-settings", "tab-profiles", "tab-transfer"):
            click("#" + tab)
            settled()
            unlabelled = driver.execute_script("""
              return [...document.querySelectorAll('input, select, textarea')]
                .filter(e => e.offsetParent !== null)
                .filter(e => !(e.labels && e.labels.length) && !e.getAttribute('aria-label'))
                .map(e => e.outerHTML.slice(0, 80));""")
            self.assertEqual(unlabelled, [], tab)
        click("#tab-settings")
        driver.set_window_size(390, 844)
        try:
            wait(lambda d: d.execute_script("return window.innerWidth") <= 390)
            settled()
            self.assertLessEqual(overflow(), 0)
            profile = s.api("profiles", {"group": group})[1]["profiles"][0]["id"]
            for place in (group.replace("\\", "/"), group.replace("\\", "/") + "/" + profile, "?view=profiles"):
                driver.get(s.origin + "/#/" + place)
                wait(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
                settled()
                self.assertLessEqual(overflow(), 0, place)
                if place.endswith(profile):
                    shot("editor-phone.png")
        finally:
            driver.set_window_size(1280, 900)

    def test_dark_theme_keeps_the_contrast(self):
        s = self.server
        s.api("set", {"path": DEBAND, "value": "2"})
        open_folder("processing", "artifact removal")
        self.set_field(DEBAND, "9")
        text_appears(row_css(DEBAND) + " .refusal", "0..2")
        # The contrast of each kind of text with what lies behind it (WCAG's formula).
        measure = """
          const lum = (c) => {
            const [r, g, b] = c.match(/[\\d.]+/g).slice(0, 3).map(Number).map((v) => {
              v /= 255; return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4); });
            return 0.2126 * r + 0.7152 * g + 0.0722 * b;
          };
          const behind = (e) => {
            for (; e; e = e.parentElement) {
              const c = getComputedStyle(e).backgroundColor;
              if (!/rgba\\(.*, 0\\)$/.test(c) && c !== 'transparent') return c;
            }
            return getComputedStyle(document.documentElement).backgroundColor;
          };
          const out = {};
          for (const css of arguments[0]) {
            const e = document.querySelector(css);
            if (!e) { out[css] = null; continue; }
            const a = lum(getComputedStyle(e).color), b = lum(behind(e));
            out[css] = (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05);
          }
          out.page = lum(behind(document.body));
          return out;"""
        kinds = ["h1", ".facts", "[role=tab][aria-selected=true]", "[role=tab][aria-selected=false]", ".node-name",
                 "[role=treeitem][aria-selected=true] .node-name", "#search", "label", ".value code.id", ".meta",
                 ".refusal", ".modified-mark", "button.reset", "#reset-folder", ".saved"]

        def contrasts(scheme):
            driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                   {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
            return driver.execute_script(measure, kinds)
        try:
            light = contrasts("light")
            dark = contrasts("dark")
            shot("editor-settings-dark.png")
        finally:
            driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
        self.assertGreater(light["page"], 0.9)
        self.assertLess(dark["page"], 0.05)
        for css in kinds:
            self.assertIsNotNone(light[css], css)
            self.assertGreaterEqual(light[css], 4.5, "light " + css)
            self.assertGreaterEqual(dark[css], min(light[css], 7.0), "dark " + css)

    def test_live_update_keeps_what_is_being_typed(self):
        s = self.server
        fade = "processing\\artifactRemoval\\debandFadeLevel"
        open_folder("processing", "artifact removal")
        # Another program saves: the field follows within the poll interval, no reload.
        self.assertEqual(s.cli("set", DEBAND, "1")[0], 0)
        wait(lambda d: d.find_element(By.CSS_SELECTOR, control_css(DEBAND)).get_attribute("value") == "1")
        self.assertTrue(value_row(DEBAND).find_element(By.CSS_SELECTOR, ".modified-mark").is_displayed())
        self.assertTrue(by_css("#reload-banner").get_attribute("hidden"))
        text_appears("#revision", "stored revision %d" % self.revision())
        # A field being edited keeps the user's text and says what is stored now.
        self.set_field(fade, "0", enter=False)
        self.assertEqual(s.cli("set", fade, "1")[0], 0)
        text_appears(row_css(fade) + " .stored-note", "stored 1")
        self.assertEqual(by_css(control_css(fade)).get_attribute("value"), "0")
        act(lambda d: d.find_element(By.CSS_SELECTOR, control_css(fade)).send_keys(Keys.ENTER))
        text_appears(row_css(fade) + " .saved", "Saved")
        self.assertEqual(self.cli_value(fade), 0)

    def open_sources_group(self):
        """A group "Sources" over deinterlacing with the profiles Film and Video, shown in
        the profiles view: (its path, the CSS selector of its card)."""
        s = self.server
        status, doc = s.api("create-group", {"folder": "processing", "pages": ["deinterlacing"],
                                             "name": "Sources", "firstProfile": "Film"})
        self.assertEqual(status, 200, doc)
        group = s.api("groups")[1]["groups"][0]["path"]
        self.assertEqual(s.api("add-profile", {"group": group, "name": "Video"})[0], 200)
        click("#tab-profiles")
        settled()
        return group, '.group[data-group="%s"]' % group.replace("\\", "\\\\")

    def test_rules_are_checked_as_typed_and_saved_once(self):
        s = self.server
        group, card_css = self.open_sources_group()
        # A new group chooses by its rules.
        self.assertTrue(by_css(card_css + " input[type=checkbox]").is_selected())
        rules, messages = card_css + " textarea.rules", card_css + " .messages"
        rules_path = group + "\\autoselectRules"
        stored = s.cli_json("get", rules_path)[1]["value"]
        before = self.revision()

        def shows(d, kind):
            m = d.find_element(By.CSS_SELECTOR, messages)
            return kind in m.get_attribute("class").split() and m.text.strip() not in ("", "…") and m.text

        act(lambda d: d.find_element(By.CSS_SELECTOR, rules).send_keys(Keys.CONTROL, "a", Keys.NULL, 'if (srcfps < 30 "Film"'))
        self.assertTrue(wait(lambda d: shows(d, "bad")))
        # Saving a rule that does not read is refused, saying why.
        act(lambda d: d.find_element(By.CSS_SELECTOR, rules).send_keys(Keys.ENTER))
        text_appears(card_css + " .saved", "Not saved")
        text_appears(messages, "not stored")
        self.assertEqual(self.revision(), before)
        # Mended (Shift+Enter for a new line), the message goes; nothing is saved yet.
        act(lambda d: d.find_element(By.CSS_SELECTOR, rules).send_keys(
            Keys.CONTROL, "a", Keys.NULL, 'if (srcfps < 30) "Film"', Keys.SHIFT, Keys.ENTER, Keys.NULL, 'else "Video"'))
        wait(lambda d: shows(d, "ok"))
        text_appears(card_css + " .saved", "Not saved yet")
        self.assertEqual(self.revision(), before)
        self.assertEqual(s.cli_json("get", rules_path)[1]["value"], stored)
        # Enter saves the rule, as one change.
        act(lambda d: d.find_element(By.CSS_SELECTOR, rules).send_keys(Keys.ENTER))
        text_appears(card_css + " .saved", "Saved")
        self.assertEqual(s.cli_json("get", rules_path)[1]["value"], 'if (srcfps < 30) "Film"\nelse "Video"')
        self.assertEqual(self.revision(), before + 1)

        by_css("#p-srcfps").clear()
        by_css("#p-srcfps").send_keys("23.976")
        click("#try button[type=submit]")
        text_appears("#try-result", "Sources")
        self.assertIn("Film", by_css("#try-result table").text)
        driver.execute_script("window.scrollTo(0, 0)")
        shot("editor-profiles.png")

        # Save anyway stores rules that do not read, as set --force does.
        act(lambda d: d.find_element(By.CSS_SELECTOR, rules).send_keys(Keys.CONTROL, "a", Keys.NULL, 'if (hdr "Film"', Keys.ENTER))
        click(card_css + " .messages button.force")
        text_appears(card_css + " .saved", "Saved")
        self.assertEqual(s.cli_json("get", rules_path)[1]["value"], 'if (hdr "Film"')

    def test_profiles_rename_refusals_and_activation(self):
        s = self.server
        group, card_css = self.open_sources_group()
        labels = card_css + " .profiles label"
        radios = card_css + " .profiles input[type=radio]"

        def names(d):
            return [e.text for e in d.find_elements(By.CSS_SELECTOR, labels)]

        def stored_names():
            return [p["name"] for p in s.cli_json("profiles", group)[1]["profiles"]]

        # Enter in the field renames.
        act(lambda d: d.find_element(By.CSS_SELECTOR, card_css + ' input[aria-label="New name for profile Video"]')
            .send_keys("Late", Keys.ENTER))
        wait(lambda d: names(d) == ["Film", "Late"])
        self.assertEqual(stored_names(), ["Film", "Late"])
        # Names the group has, or empty ones, are refused beside the group, and nothing changes.
        for field, button, typed in (('input[aria-label="New name for profile Late"]', 'button[aria-label="Rename profile Late"]', "film"),
                                     ('input[aria-label="Name of the new profile in Sources"]', "form.add-profile button", "Late"),
                                     ('input[aria-label="Name of the new profile in Sources"]', "form.add-profile button", "")):
            settled()
            act(lambda d: d.find_element(By.CSS_SELECTOR, card_css + " " + field).send_keys(typed))
            click(card_css + " " + button)
            wait(lambda d: d.find_element(By.CSS_SELECTOR, card_css + " > .refusal").text.strip() != "")
            self.assertEqual(stored_names(), ["Film", "Late"], typed)
            driver.execute_script("document.querySelector(arguments[0]).textContent = ''", card_css + " > .refusal")
            act(lambda d: d.find_element(By.CSS_SELECTOR, card_css + " " + field).clear())

        # Activated on the page (Space on the radio button), the profile stays active
        # while the editor runs.
        settled()
        act(lambda d: d.find_elements(By.CSS_SELECTOR, radios)[1].send_keys(Keys.SPACE))
        text_appears("#toast", "holds for this run only")
        wait(lambda d: [e.is_selected() for e in d.find_elements(By.CSS_SELECTOR, radios)] == [False, True])
        driver.refresh()
        wait(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
        settled()
        self.assertEqual([e.is_selected() for e in driver.find_elements(By.CSS_SELECTOR, radios)], [False, True])
        self.assertEqual(names(driver), ["Film", "Late"])

    def test_deleting_and_dissolving_ask_first(self):
        s = self.server
        group, card_css = self.open_sources_group()
        for button, gone in ((card_css + ' button[aria-label="Delete profile Video"]',
                              lambda: [p["name"] for p in s.cli_json("profiles", group)[1]["profiles"]] == ["Film"]),
                             (card_css + " button.danger", lambda: s.api("groups")[1]["groups"] == [])):
            settled()
            click(button)
            confirm(False)
            self.assertFalse(gone())
            click(button)
            confirm(True)
            settled()
            self.assertTrue(gone())
        text_appears("#groups", "No profile group exists yet.")

    def test_group_made_from_display_names_gets_ids(self):
        s = self.server
        click("#tab-profiles")
        act(lambda d: d.find_element(By.CSS_SELECTOR, "#create-group-box summary").click())
        for field, typed in (("#cg-folder", "processing"), ("#cg-pages", "deinterlacing, artifact removal")):
            act(lambda d: d.find_element(By.CSS_SELECTOR, field).send_keys(typed))
        click("#create-group button[type=submit]")
        wait(lambda d: d.find_elements(By.CSS_SELECTOR, "#groups .group"))
        group = s.api("groups")[1]["groups"][0]["path"]
        self.assertIn("artifactRemoval", group)
        self.assertNotIn("artifact removal", group)
        self.assertEqual(by_css("#groups .group").get_attribute("data-group"), group)
        # The path lasts: a new run of the command line finds the same group.
        self.assertEqual(s.cli_json("groups")[1]["groups"][0]["path"], group)

    def test_export_and_import_after_asking(self):
        s = self.server
        s.api("set", {"path": DEBAND, "value": "2"})
        click("#tab-transfer")
        for f in os.listdir(downloads):
            os.remove(os.path.join(downloads, f))
        click("#export")
        exported = os.path.join(downloads, "settings.ocfg")
        wait(lambda d: os.path.exists(exported) and os.path.getsize(exported) > 16)
        with open(exported, "rb") as f:
            self.assertEqual(f.read(4), b"ocfg")
        s.api("set", {"path": DEBAND, "value": "0"})

        junk = os.path.join(s.dir, "junk.bin")
        with open(junk, "wb") as f:
            f.write(b"no settings here")
        by_css("#import-file").send_keys(junk)
        click("#import button[type=submit]")
        self.assertIn("junk.bin", confirm(True))
        text_appears("#import-error", "is not a settings blob")
        self.assertEqual(self.cli_value(DEBAND), 0)

        by_css("#import-file").send_keys(exported)
        click("#import button[type=submit]")
        confirm(False)
        self.assertEqual(self.cli_value(DEBAND), 0)
        click("#import button[type=submit]")
        confirm(True)
        text_appears("#import-note", "Imported settings.ocfg")
        self.assertEqual(self.cli_value(DEBAND), 2)

    def test_history_shows_changes_and_restores_a_revision_after_asking(self):
        for value in ("2", "1"):  # revisions 2 and 3
            self.assertEqual(self.server.api("set", {"path": DEBAND, "value": value})[0], 200)
        click("#tab-history")
        entry = '#history .revision[data-revision="%d"]'
        text_appears(entry % 3, "current")
        text_appears(entry % 2, "the oldest kept revision")
        # What revision 3 changed against revision 2.
        click(entry % 3 + " button[aria-expanded]")
        text_appears(entry % 3 + " .changes", DEBAND)
        self.assertEqual(len(driver.find_elements(By.CSS_SELECTOR, entry % 3 + " button[aria-label^=Restore]")), 0)

        click(entry % 2 + " button[aria-label='Restore revision 2']")
        self.assertIn("Restore revision 2?", confirm(False))
        settled()
        self.assertEqual(self.cli_value(DEBAND), 1)
        click(entry % 2 + " button[aria-label='Restore revision 2']")
        confirm(True)
        text_appears("#toast-text", "Restored revision 2; the settings are now at revision 4.")
        self.assertEqual(self.cli_value(DEBAND), 2)
        # The restore is a revision of its own, and the one it replaced is kept.
        text_appears(entry % 4, "current")
        by_css(entry % 3 + " button[aria-label='Restore revision 3']")
        shot("editor-history.png")

    def test_other_views_offer_a_reload_naming_the_stored_revision(self):
        self.assertEqual(by_css("header .facts").text, "Renderer edition · nothing saved yet (the defaults)")
        click("#tab-profiles")
        self.assertTrue(by_css("#reload-banner").get_attribute("hidden"))
        for value in ("1", "2"):
            self.assertEqual(self.server.cli("set", DEBAND, value)[0], 0)
            revision = self.revision()
            text_appears("#stored-revision", str(revision))
            wait(EC.visibility_of_element_located((By.ID, "reload-banner")))
            text_appears("#revision", "stored revision %d" % revision)
        click("#reload")
        wait(EC.invisibility_of_element_located((By.ID, "reload-banner")))
        click("#tab-settings")
        open_folder("processing", "artifact removal")
        self.assertEqual(by_css(control_css(DEBAND)).get_attribute("value"), "2")


class Displays(unittest.TestCase):
    def test_displays_with_decoded_edids(self):
        with Server(monitors=["edid02.bin"]) as s:
            s.cli("summary")
            open_editor(s)
            click("#tab-displays")
            text_appears("#displays", "LG Electronics LG HDR WFHD")
            card = by_css("#displays .display").text
            for fact in ("GSM", "LG Electronics", "7749", "332059", "week 3 of 2023", "Render target"):
                self.assertIn(fact, card)
            shot("editor-displays.png")
            # The stored EDID itself is a binary value, shown as hexadecimal bytes.
            click("#tab-settings")
            by_css("#search").send_keys("edid")

            def open_hit(d):
                hits = [h for h in d.find_elements(By.CSS_SELECTOR, "#search-results .hit")
                        if h.find_element(By.CSS_SELECTOR, ".path").text.endswith("\\edid")]
                if hits:
                    hits[0].click()
                return bool(hits)
            wait(open_hit)
            wait(lambda d: d.find_element(By.CSS_SELECTOR, "textarea.hex").get_attribute("value")
                 .startswith("00 ff ff ff ff ff ff 00"))


class Refusals(unittest.TestCase):
    """A browser without the token, and another site's page, get nothing done."""

    def test_without_token_and_from_another_site(self):
        with Server() as s:
            driver.delete_all_cookies()
            driver.get("http://%s:%d/" % (s.host, s.port))
            text_appears("#edition", "one-time access code")

            # Another site's page, with the editor open in the browser, posts a form
            # that forges a JSON body.
            open_editor(s)
            forged = '{"path": "%s", "value": "2", "x": "' % DEBAND.replace("\\", "\\\\")
            page = ('<!doctype html><title>elsewhere</title><link rel=icon href="data:,">'
                    '<form method=post enctype="text/plain" action="%s/api/set">'
                    '<input type=hidden name=\'%s\' value=\'"}\'></form>'
                    '<script src="/go.js"></script>' % (s.origin, forged)).encode()
            script = b"document.forms[0].submit();"

            class Page(http.server.BaseHTTPRequestHandler):
                def do_GET(self):
                    self.send_response(200)
                    self.send_header("Content-Type", "text/javascript" if self.path == "/go.js" else "text/html")
                    self.end_headers()
                    self.wfile.write(script if self.path == "/go.js" else page)

                def log_message(self, *args):
                    pass

            other = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Page)
            threading.Thread(target=other.serve_forever, daemon=True).start()
            try:
                # localhost is another site than 127.0.0.1 for the browser.
                driver.get("http://localhost:%d/" % other.server_address[1])
                wait(lambda d: "other web pages" in d.find_element(By.TAG_NAME, "body").text)
            finally:
                other.shutdown()
                other.server_close()
            self.assertEqual(s.cli_json("get", DEBAND)[1]["value"], 0)


class ApplianceEditor(unittest.TestCase):
    def test_appliance_run(self):
        folder = tempfile.mkdtemp(prefix="orl-tarn-")
        try:
            with Server(program=serve_support.appliance_program(folder)) as s:
                open_editor(s)
                self.assertIn("Appliance edition", by_css("#edition").text)
                click("#tab-appliance")
                by_css("#cc-name").send_keys("Evening")
                click("#create-category button")
                text_appears("#categories", "Evening")
                cats = s.cli_json("categories")[1]["categories"]
                self.assertIn("Evening", [c["name"] for c in cats])
                driver.execute_script("window.scrollTo(0, 0)")
                shot("editor-appliance.png")
                # Deleting the category asks first.
                evening = next(c["id"] for c in cats if c["name"] == "Evening")
                button = '.category[data-category="%s"] button.danger' % evening
                click(button)
                self.assertIn("Evening", confirm(False))
                self.assertIn("Evening", [c["name"] for c in s.cli_json("categories")[1]["categories"]])
                click(button)
                confirm(True)
                wait(lambda d: not d.find_elements(By.CSS_SELECTOR, button))
                self.assertNotIn("Evening", [c["name"] for c in s.cli_json("categories")[1]["categories"]])
                click("#clear-temp")
                confirm(True)
                text_appears("#temp-note", "The temporary profile is empty.")

                # The built-in categories come back at every start: their buttons refuse,
                # saying so, and nothing changes.
                builtin = '.category[data-category="resProfiles"]'
                before = s.cli_json("categories")[1]
                for button, field in (("button.danger", None), ("form.rename-category button", "form.rename-category input")):
                    settled()
                    if field:
                        act(lambda d: d.find_element(By.CSS_SELECTOR, builtin + " " + field).send_keys("Mine"))
                    click(builtin + " " + button)
                    if not field:
                        confirm(True)
                    text_appears(builtin + " > .refusal", "built-in")
                    self.assertEqual(s.cli_json("categories")[1], before)

                # A profile page shows the page's settings, each marked by where it comes from.
                profile = "sourceProfiles_profile1"
                self.assertEqual(s.api("add-page", {"profile": profile, "page": "hdrSettings"})[0], 200)
                page = "profiles\\sourceProfiles\\%s\\hdrSettings" % profile
                driver.get(s.origin + "/#/" + page.replace("\\", "/"))
                wait(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
                settled()
                value_id = by_css("#values .value code.id").text
                path = page + "\\" + value_id
                mark = row_css(path) + " .mark"
                text_appears(mark, "Inherited")

                def change(d):
                    field = d.find_element(By.CSS_SELECTOR, control_css(path))
                    if field.get_attribute("type") == "checkbox":
                        field.click()
                    elif field.tag_name == "select":
                        options = Select(field).options
                        Select(field).select_by_index(1 if options[0].is_selected() else 0)
                    else:
                        field.clear()
                        field.send_keys("1", Keys.ENTER)
                act(change)
                text_appears(mark, "Overridden")
                inherited = s.cli_json("is-inherited", profile, "hdrSettings", value_id)[1]
                self.assertFalse(inherited["inherited"], inherited)
                act(lambda d: d.find_element(By.CSS_SELECTOR, mark).find_element(
                    By.XPATH, ".//button[normalize-space()='Inherit instead']").click())
                text_appears(mark, "Inherited")
                self.assertTrue(s.cli_json("is-inherited", profile, "hdrSettings", value_id)[1]["inherited"])
        finally:
            shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
