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
    return WebDriverWait(driver, timeout, ignored_exceptions=(StaleElementReferenceException,)).until(condition)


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
    WebDriverWait(driver, timeout, ignored_exceptions=(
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
    """Opens a folder by the tree, one display name per level, and waits until its values
    are drawn."""
    settled()  # a tree drawn anew by an earlier action would swap the nodes away
    for i, name in enumerate(names):
        node = "//ul[@id='tree']//button[contains(@class,'node-name') and normalize-space()='%s']" % name
        if i + 1 < len(names):
            twist = node + "/preceding-sibling::button[contains(@class,'twist')]"

            def expand(d):
                if d.find_element(By.XPATH, twist).get_attribute("aria-expanded") != "true":
                    d.find_element(By.XPATH, twist).click()
            act(expand)
            wait(lambda d: d.find_element(By.XPATH, twist).get_attribute("aria-expanded") == "true")
        else:
            act(lambda d: d.find_element(By.XPATH, node).click())
    text_appears("#folder-title", names[-1])
    settled()


class Editor(unittest.TestCase):
    def setUp(self):
        self.server = Server()
        open_editor(self.server)

    def tearDown(self):
        self.server.stop()

    def cli_value(self, path):
        return self.server.cli_json("get", path)[1]["value"]

    def test_code_leaves_the_address_and_the_token_stays_with_the_origin(self):
        s = self.server
        self.assertEqual(driver.current_url, "http://%s:%d/" % (s.host, s.port))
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

    def test_change_and_refusal_of_a_value(self):
        open_folder("processing", "artifact removal")
        field = by_css(control_css(DEBAND))
        label = by_css(row_css(DEBAND) + " label")
        self.assertEqual(label.get_attribute("for"), field.get_attribute("id"))
        self.set_field(DEBAND, "2")
        text_appears(row_css(DEBAND) + " .saved", "Saved")
        self.assertEqual(self.cli_value(DEBAND), 2)

        self.set_field(DEBAND, "9")
        text_appears(row_css(DEBAND) + " .refusal", "0..2")
        field = by_css(control_css(DEBAND))
        self.assertEqual(field.get_attribute("aria-invalid"), "true")
        self.assertIn(by_css(row_css(DEBAND) + " .refusal").get_attribute("id"), field.get_attribute("aria-describedby"))
        self.assertEqual(self.cli_value(DEBAND), 2)
        shot("editor-settings.png")

    def test_reset_of_a_value(self):
        self.assertEqual(self.server.api("set", {"path": DEBAND, "value": "2"})[0], 200)
        open_folder("processing", "artifact removal")
        click(row_css(DEBAND) + " button.reset")
        # The row is drawn anew with the default.
        text_appears(row_css(DEBAND) + " .saved", "Reset")
        self.assertEqual(by_css(control_css(DEBAND)).get_attribute("value"), "0")
        self.assertEqual(self.cli_value(DEBAND), 0)

    def set_field(self, path, value):
        def enter(d):
            field = d.find_element(By.CSS_SELECTOR, control_css(path))
            if field.tag_name == "select":
                Select(field).select_by_value(value)
            else:
                field.clear()
                field.send_keys(value, Keys.ENTER)
        act(enter)

    def test_controls_follow_the_kind_of_value(self):
        open_folder("processing", "deinterlacing")
        folder = "processing\\deinterlacing\\"
        options = driver.find_elements(By.CSS_SELECTOR, row_css(folder + "contentType") + " select option")
        self.assertEqual([o.get_attribute("value") for o in options], ["auto", "film", "video"])
        self.assertEqual(by_css(control_css(folder + "autoActivateDeinterlacing")).get_attribute("type"), "checkbox")
        open_folder("processing", "artifact removal")
        number = by_css(control_css(DEBAND))
        self.assertEqual([number.get_attribute(a) for a in ("type", "min", "max")], ["number", "0", "2"])
        self.assertIn("Default: 0", value_row(DEBAND).text)

    def test_search_by_keyboard(self):
        search = by_css("#search")
        search.send_keys("debandlevel")
        text_appears("#search-count", "One match.")
        text_appears("#search-results .hit", DEBAND)
        # A button: Enter opens it.
        act(lambda d: d.find_element(By.CSS_SELECTOR, "#search-results .hit").send_keys(Keys.ENTER))
        text_appears("#folder-title", "artifact removal")
        # The value found gets the focus once its folder is drawn.
        wait(lambda d: d.switch_to.active_element.get_attribute("name") == "debandLevel")

    def test_every_control_is_labelled_and_phone_width_fits(self):
        open_folder("processing", "artifact removal")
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
            overflow = driver.execute_script("return document.documentElement.scrollWidth - window.innerWidth")
            self.assertLessEqual(overflow, 0)
            shot("editor-phone.png")
        finally:
            driver.set_window_size(1280, 900)

    def test_tabs_by_keyboard(self):
        tab = by_css("#tab-settings")
        tab.send_keys(Keys.ARROW_RIGHT)
        self.assertEqual(driver.switch_to.active_element.get_attribute("id"), "tab-displays")
        self.assertFalse(by_css("#view-displays").get_attribute("hidden"))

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

    def test_rules_messages_and_trying_video_properties(self):
        s = self.server
        group, card_css = self.open_sources_group()
        # A new group chooses by its rules.
        self.assertTrue(by_css(card_css + " input[type=checkbox]").is_selected())
        rules, messages = card_css + " textarea.rules", card_css + " .messages"

        def shows(d, kind):
            m = d.find_element(By.CSS_SELECTOR, messages)
            return kind in m.get_attribute("class").split() and m.text.strip() not in ("", "…") and m.text

        act(lambda d: d.find_element(By.CSS_SELECTOR, rules).send_keys('if (srcfps < 30 "Film"'))
        self.assertIn(group, wait(lambda d: shows(d, "bad")))
        # Mended, the message goes.
        act(lambda d: d.find_element(By.CSS_SELECTOR, rules).send_keys(
            Keys.CONTROL, "a", Keys.NULL, 'if (srcfps < 30) "Film"\nelse "Video"'))
        wait(lambda d: shows(d, "ok"))
        self.assertIn('else "Video"', s.cli_json("get", group + "\\autoselectRules")[1]["value"])

        by_css("#p-srcfps").clear()
        by_css("#p-srcfps").send_keys("23.976")
        click("#try button[type=submit]")
        text_appears("#try-result", "Sources")
        self.assertIn("Film", by_css("#try-result table").text)
        driver.execute_script("window.scrollTo(0, 0)")
        shot("editor-profiles.png")

    def test_renaming_and_activating_a_profile(self):
        s = self.server
        group, card_css = self.open_sources_group()
        labels = card_css + " .profiles label"
        radios = card_css + " .profiles input[type=radio]"

        def names(d):
            return [e.text for e in d.find_elements(By.CSS_SELECTOR, labels)]

        # Enter in the field renames.
        act(lambda d: d.find_element(By.CSS_SELECTOR, card_css + ' input[aria-label="New name for profile Video"]')
            .send_keys("Late", Keys.ENTER))
        wait(lambda d: names(d) == ["Film", "Late"])
        self.assertEqual([p["name"] for p in s.cli_json("profiles", group)[1]["profiles"]], ["Film", "Late"])
        # A taken name is refused beside the group, and nothing changes.
        settled()
        act(lambda d: d.find_element(By.CSS_SELECTOR, card_css + ' input[aria-label="New name for profile Late"]')
            .send_keys("film"))
        click(card_css + ' button[aria-label="Rename profile Late"]')
        text_appears(card_css + " > .refusal", "already has a profile named")
        self.assertEqual([p["name"] for p in s.cli_json("profiles", group)[1]["profiles"]], ["Film", "Late"])

        # Activated on the page (Space on the radio button), the profile stays active
        # while the editor runs.
        settled()
        act(lambda d: d.find_elements(By.CSS_SELECTOR, radios)[1].send_keys(Keys.SPACE))
        text_appears("#toast", "holds for this run only")
        wait(lambda d: [e.is_selected() for e in d.find_elements(By.CSS_SELECTOR, radios)] == [False, True])
        driver.refresh()
        wait(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
        click("#tab-profiles")
        settled()
        self.assertEqual([e.is_selected() for e in driver.find_elements(By.CSS_SELECTOR, radios)], [False, True])
        self.assertEqual(names(driver), ["Film", "Late"])

    def test_export_and_import(self):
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
        text_appears("#import-error", "is not a settings blob")
        self.assertEqual(self.cli_value(DEBAND), 0)

        by_css("#import-file").send_keys(exported)
        click("#import button[type=submit]")
        text_appears("#import-note", "Imported settings.ocfg")
        self.assertEqual(self.cli_value(DEBAND), 2)

    def test_offers_reload_after_another_program_saved(self):
        self.assertTrue(by_css("#reload-banner").get_attribute("hidden"))
        self.assertEqual(self.server.cli("set", DEBAND, "1")[0], 0)
        wait(EC.visibility_of_element_located((By.ID, "reload-banner")))
        click("#reload")
        wait(EC.invisibility_of_element_located((By.ID, "reload-banner")))
        # The reload draws the tree anew; open_folder waits for it to be drawn first.
        open_folder("processing", "artifact removal")
        self.assertEqual(by_css(control_css(DEBAND)).get_attribute("value"), "1")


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
                shot("editor-appliance.png")
                click("#clear-temp")
                text_appears("#temp-note", "The temporary profile is empty.")

                # A profile page shows the page's settings, each marked by where it comes from.
                profile = "sourceProfiles_profile1"
                self.assertEqual(s.api("add-page", {"profile": profile, "page": "hdrSettings"})[0], 200)
                driver.refresh()
                wait(lambda d: d.execute_script("return document.body.dataset.ready === 'true'"))
                settled()
                page = "profiles\\sourceProfiles\\%s\\hdrSettings" % profile
                driver.execute_script(
                    "document.querySelector('.node-name[data-path=\"' + CSS.escape(arguments[0]) + '\"]').click()", page)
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
