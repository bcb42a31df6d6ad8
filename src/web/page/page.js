// The page's controls: a request in the text box (Enter or the button runs it), the phone mode
// with its region, all renderings and words to digits, the result's line list with its copy and
// download, and one's own dictionary. Handlers read a control, call the core (interface.js) and
// write the status line and the list. A result is counted before it is made, and the count is
// shown before the lines.
"use strict";

(function () {
  // The most bytes of a result the list holds: 537,824 lines of five words are 16.7 MB. A longer
  // result shows its first lines, and the status line says so.
  const PageLimit = 64 * 1024 * 1024;

  const Form = document.getElementById("request-form");
  const RequestEdt = document.getElementById("request");
  const RequestHelp = document.getElementById("request-help");
  const PhoneModeBox = document.getElementById("phone-mode");
  const PhoneOptions = document.getElementById("phone-options");
  const RegionBox = document.getElementById("region");
  const AllRenderingsBox = document.getElementById("all-renderings");
  const ToDigitsBtn = document.getElementById("to-digits");
  const GenerateBtn = document.getElementById("generate");
  const StatusLine = document.getElementById("status");
  const CopyBtn = document.getElementById("copy");
  const DownloadBtn = document.getElementById("download");
  const DictionaryStatus = document.getElementById("dictionary-status");
  const DictionaryFile = document.getElementById("dictionary-file");
  const Lines = new TLineList(document.getElementById("lines"));
  const Encoder = new TextEncoder();

  let Core = null;
  let ResultName = "wendrake.txt";

  function Grouped(count) {
    return BigInt(count).toLocaleString("en-US");
  }

  function Plural(count, one, many) {
    return `${Grouped(count)} ${count === "1" ? one : many}`;
  }

  // The messages of standard error without the program's name before each.
  function Messages(stderr) {
    return stderr.split("\n").filter((line) => line !== "")
      .map((line) => line.replace(/^wendrake-cli: /, "")).join(" ");
  }

  function ShowLines(bytes, name) {
    Lines.Show(bytes);
    ResultName = name;
    CopyBtn.disabled = Lines.Count === 0;
    DownloadBtn.disabled = Lines.Count === 0;
  }

  function SetStatus(text) {
    StatusLine.textContent = text;
  }

  // The country of the browser's first language that names a region libphonenumber knows.
  function BrowserRegion() {
    for (const language of navigator.languages || [navigator.language]) {
      try {
        const region = new Intl.Locale(language).maximize().region;
        if (region && Core.IsKnownRegion(region)) {
          return region;
        }
      } catch (error) {
        // a tag Intl cannot read names no region
      }
    }
    return "US";
  }

  function FillRegions() {
    const util = libphonenumber.PhoneNumberUtil.getInstance();
    const names = new Intl.DisplayNames(["en"], { type: "region" });
    const regions = util.getSupportedRegions().map((code) => {
      let name = code;
      try {
        name = names.of(code) || code;
      } catch (error) {
        // an unnamed region shows its code
      }
      return { code, name };
    }).sort((a, b) => a.name.localeCompare(b.name, "en"));
    RegionBox.replaceChildren(...regions.map(({ code, name }) => {
      const option = document.createElement("option");
      option.value = code;
      option.textContent = `${name} (${code}, +${util.getCountryCodeForRegion(code)})`;
      return option;
    }));
    RegionBox.value = BrowserRegion();
  }

  function ShowDictionary(name, bundled) {
    const words = Grouped(Core.WordCount());
    DictionaryStatus.textContent = bundled
      ? `The bundled English dictionary, Full.Dic: ${words} words.`
      : `Your dictionary ${name}: ${words} words, used until this page is closed.`;
  }

  // A digit request: its count first, then its lines.
  async function RunDigits(text) {
    const counted = Core.Digits(text, true, PageLimit);
    const count = new TextDecoder().decode(counted.stdout).trim();
    SetStatus(`${Plural(count, "line", "lines")}.`);
    // The count reaches the screen before the lines are made (a hidden page draws no frame, and
    // goes on after a moment).
    await new Promise((resolve) => {
      requestAnimationFrame(() => setTimeout(resolve, 0));
      setTimeout(resolve, 100);
    });
    const result = Core.Digits(text, false, PageLimit);
    ShowLines(result.stdout, "wendrake.txt");
    if (result.truncated) {
      SetStatus(`${Plural(count, "line", "lines")}: too many to hold here, so the first ` +
        `${Grouped(Lines.Count)} are shown. The command line wendrake-cli gives them all.`);
    }
  }

  function PhoneSettings(count) {
    return { region: RegionBox.value, top: 10, all: AllRenderingsBox.checked, count,
      last: 0, whole: false, shortest: 2, foldAccents: false };
  }

  // The validity of the number: its international form, or why it is not valid.
  function Validity(text) {
    const checked = Core.ToDigits(text, RegionBox.value, PageLimit);
    const line = new TextDecoder().decode(checked.stdout).trim();
    const international = line.slice(line.indexOf("\t") + 1);
    return international.startsWith("+") ? `Valid number: ${international}.`
      : `Note: ${international}.`;
  }

  function RunPhone(text) {
    const counted = Core.Phone(text, PhoneSettings(true), PageLimit);
    if (counted.status !== 0) {
      ShowLines(new Uint8Array(0), "wendrake.txt");
      SetStatus(Messages(counted.stderr));
      return;
    }
    const count = new TextDecoder().decode(counted.stdout).trim();
    const result = Core.Phone(text, PhoneSettings(false), PageLimit);
    ShowLines(result.stdout, "wendrake-renderings.txt");
    let shown = "";
    if (result.truncated) {
      shown = `, the best ${Grouped(Lines.Count)} shown`;
    } else if (!AllRenderingsBox.checked && BigInt(count) > 10n) {
      shown = ", the best 10 shown";
    }
    SetStatus(`${Plural(count, "rendering", "renderings")}${shown}. ${Validity(text)}`);
  }

  function RunToDigits() {
    const result = Core.ToDigits(RequestEdt.value, RegionBox.value, PageLimit);
    if (result.status !== 0) {
      ShowLines(new Uint8Array(0), "wendrake.txt");
      SetStatus(Messages(result.stderr));
      return;
    }
    ShowLines(result.stdout, "wendrake-digits.txt");
    const line = new TextDecoder().decode(result.stdout).trim();
    SetStatus(`1 line: ${line.replace("\t", ", ")}.`);
  }

  async function GenerateBtnClick() {
    if (Core === null) {
      return;
    }
    try {
      if (PhoneModeBox.checked) {
        RunPhone(RequestEdt.value);
      } else {
        await RunDigits(RequestEdt.value);
      }
    } catch (error) {
      SetStatus(`The request failed: ${error.message}`);
    }
  }

  async function CopyBtnClick() {
    try {
      await navigator.clipboard.writeText(Lines.Text());
      SetStatus(`Copied ${Plural(String(Lines.Count), "line", "lines")}.`);
    } catch (error) {
      SetStatus(`The lines could not be copied: ${error.message}`);
    }
  }

  function DownloadBtnClick() {
    const link = document.createElement("a");
    link.href = URL.createObjectURL(new Blob([Lines.Bytes], { type: "text/plain" }));
    link.download = ResultName;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  }

  async function DictionaryFileChange() {
    const file = DictionaryFile.files[0];
    if (!file || Core === null) {
      return;
    }
    SetStatus(`Opening ${file.name}…`);
    try {
      const opened = Core.OpenDictionary(file.name, new Uint8Array(await file.arrayBuffer()));
      if (opened.status !== 0) {
        SetStatus(`${file.name} was not opened: ${Messages(opened.stderr)} The dictionary is ` +
          "as it was.");
        return;
      }
      ShowDictionary(file.name, false);
      SetStatus(`Opened ${file.name}: ${Grouped(Core.WordCount())} words.` +
        (opened.stderr ? ` ${Messages(opened.stderr)}` : ""));
    } catch (error) {
      SetStatus(`${file.name} was not opened: ${error.message}. The dictionary is as it was.`);
    }
  }

  // The phone mode's controls, and the help of the box that fits its requests.
  function PhoneModeBoxClick() {
    PhoneOptions.hidden = !PhoneModeBox.checked;
    RequestHelp.hidden = PhoneModeBox.checked;
    RequestEdt.setAttribute("aria-describedby", PhoneModeBox.checked ? "phone-help" : "request-help");
  }

  Form.addEventListener("submit", (event) => {
    event.preventDefault();
    GenerateBtnClick();
  });
  PhoneModeBox.addEventListener("change", PhoneModeBoxClick);
  ToDigitsBtn.addEventListener("click", () => Core !== null && RunToDigits());
  CopyBtn.addEventListener("click", CopyBtnClick);
  DownloadBtn.addEventListener("click", DownloadBtnClick);
  DictionaryFile.addEventListener("change", DictionaryFileChange);
  PhoneModeBoxClick();
  ShowLines(Encoder.encode("Translations show here\n"), "wendrake.txt");
  CopyBtn.disabled = true;
  DownloadBtn.disabled = true;

  window.wendrakeReady.then((wendrake) => {
    Core = wendrake.core;
    FillRegions();
    ShowDictionary("Full.Dic", true);
    SetStatus("Ready.");
  }, (error) => {
    SetStatus(`Wendrake could not start: ${error.message}`);
  });
})();
