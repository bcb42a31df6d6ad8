// The page interface for scripts and tests: window.wendrakeReady, a promise of window.wendrake,
// whose calls give what wendrake-cli gives for one request ({stdout, stderr, status}):
//   digits(text)             wendrake-cli DIGITS (with {count: true}: --count)
//   phone(text, options)     wendrake-cli --phone [options] NUMBER
//   toDigits(text, options)  wendrake-cli --to-digits [--region CC] TEXT
//   openDictionary(name, bytes)  --dictionary: the words of every later call, until the page
//                            closes; a file that cannot be opened leaves the words as they were
// Options are those of the command line in lowerCamelCase (top, all, count, last, whole,
// shortest, region, foldAccents), with the command line's checks and messages. The page's own
// script uses wendrake.core, the same calls on bytes (Digits, Phone, ToDigits, OpenDictionary).
(function () {
  "use strict";

  const ProgramName = "wendrake-cli";
  const Usage = "usage: wendrake-cli [OPTION]... [--] [DIGITS]...";
  const NoLimit = 2147483647;
  // The most bytes of output a call returns; a longer result is an error, as the page could not
  // hold it as one text.
  const MaxOutput = 256 * 1024 * 1024;
  // The output room the module keeps from one call to the next (WendrakeReleaseOutput).
  const KeptRoom = 1024 * 1024;

  const encoder = new TextEncoder();
  const decoder = new TextDecoder();

  function UsageError(problem) {
    return { stdout: "", stderr: `${ProgramName}: ${problem}; ${Usage}\n`, status: 2 };
  }

  class TUsageError extends Error {}

  // An option of the interface by the command line's name for it: foldAccents is --fold-accents.
  function OptionName(name) {
    return `--${name.replace(/[A-Z]/g, (letter) => `-${letter.toLowerCase()}`)}`;
  }

  // size bytes of UTF-8 from heap at start as text. The lines of most requests are a few dozen
  // ASCII bytes, read here directly, as a decoder's call costs more than a request's search.
  function DecodeText(heap, start, size) {
    if (size <= 64) {
      let text = "";
      for (let at = start; at < start + size; ++at) {
        const byte = heap[at];
        if (byte >= 0x80) {
          return decoder.decode(heap.subarray(start, start + size));
        }
        text += String.fromCharCode(byte);
      }
      return text;
    }
    return decoder.decode(heap.subarray(start, start + size));
  }

  // A whole number from low to high, as the command line reads one from its text.
  function WholeNumber(core, name, value, low, high) {
    const text = String(value);
    if (/^-?[0-9]+$/.test(text)) {
      const number = BigInt(text);
      if (number >= BigInt(low) && number <= BigInt(high)) {
        return Number(number);
      }
    }
    throw new TUsageError(`option ${name} needs a whole number from ${low} to ${high}, not ` +
      core.Quoted(text));
  }

  function MakeCore(module) {
    const Heap = () => module.HEAPU8;

    // Copies bytes (a Uint8Array) into the module for the length of call(pointer, size).
    function WithBytes(bytes, call) {
      const pointer = module._malloc(Math.max(1, bytes.length));
      if (pointer === 0) {
        throw new Error("not enough memory");
      }
      try {
        Heap().set(bytes, pointer);
        return call(pointer, bytes.length);
      } finally {
        module._free(pointer);
      }
    }

    // A text as UTF-8 bytes followed by a zero, so that the core may read it as a C string too,
    // in room of the module's that is kept from one call to the next. Put gives the room's
    // address and the text's size without the zero.
    class TTextRoom {
      constructor() {
        this.Pointer = 0;
        this.Size = 0;
      }

      Put(text) {
        // Most texts are a few ASCII characters, copied here directly: an encoder's call costs
        // more than a request's search.
        if (text.length < this.Size) {
          const heap = Heap();
          let at = 0;
          for (; at < text.length; ++at) {
            const unit = text.charCodeAt(at);
            if (unit >= 0x80) {
              break;
            }
            heap[this.Pointer + at] = unit;
          }
          if (at === text.length) {
            heap[this.Pointer + at] = 0;
            return [this.Pointer, at];
          }
        }
        for (;;) {
          if (this.Size > 0) {
            const room = Heap().subarray(this.Pointer, this.Pointer + this.Size - 1);
            const { read, written } = encoder.encodeInto(text, room);
            if (read === text.length) {
              Heap()[this.Pointer + written] = 0;
              return [this.Pointer, written];
            }
            module._free(this.Pointer);
          }
          // UTF-8 takes at most three bytes for each UTF-16 unit.
          this.Size = Math.max(256, text.length * 3 + 1);
          this.Pointer = module._malloc(this.Size);
          if (this.Pointer === 0) {
            this.Size = 0;
            throw new Error("not enough memory");
          }
        }
      }
    }
    const TextRoom = new TTextRoom();
    const RegionRoom = new TTextRoom();

    function WithText(text, call) {
      return call(...TextRoom.Put(text));
    }

    // The last call's output (as text, or as bytes of its own), its messages and its status,
    // from the module's TWebResult.
    const ResultWords = module._WendrakeResult() >> 2;
    function Take(status, asText) {
      const words = module.HEAPU32;
      const out = words[ResultWords];
      const outSize = words[ResultWords + 1];
      const errSize = words[ResultWords + 3];
      const heap = Heap();
      const stdout = asText ? DecodeText(heap, out, outSize) : heap.slice(out, out + outSize);
      const stderr = errSize === 0 ? "" : DecodeText(heap, words[ResultWords + 2], errSize);
      const truncated = words[ResultWords + 4] !== 0;
      // The room of a long result goes back at once; that of an ordinary one serves the next.
      if (outSize > KeptRoom) {
        module._WendrakeReleaseOutput();
      }
      return { stdout, stderr, status, truncated };
    }

    // Each call gives {stdout, stderr, status, truncated}, stdout as text when asText is set,
    // else as bytes.
    return {
      OpenDictionary(name, bytes) {
        const [namePointer, nameSize] = TextRoom.Put(name);
        return WithBytes(bytes, (pointer, size) =>
          Take(module._WendrakeOpenDictionary(namePointer, nameSize, pointer, size), true));
      },
      Digits(text, count, limit, asText = false) {
        return WithText(text, (pointer, size) =>
          Take(module._WendrakeDigits(pointer, size, count ? 1 : 0, limit), asText));
      },
      // settings: region (two capitals or ""), top, all, count, last, whole, shortest,
      // foldAccents.
      Phone(text, settings, limit, asText = false) {
        const [region] = RegionRoom.Put(settings.region);
        return WithText(text, (pointer, size) =>
          Take(module._WendrakePhone(pointer, size, region, settings.top, settings.all ? 1 : 0,
            settings.count ? 1 : 0, settings.last, settings.whole ? 1 : 0, settings.shortest,
            settings.foldAccents ? 1 : 0, limit), asText));
      },
      ToDigits(text, region, limit, asText = false) {
        const [regionPointer] = RegionRoom.Put(region);
        return WithText(text, (pointer, size) =>
          Take(module._WendrakeToDigits(pointer, size, regionPointer, limit), asText));
      },
      // text as the command line's messages quote an argument.
      Quoted(text) {
        return WithText(text, (pointer, size) =>
          Take(module._WendrakeQuoted(pointer, size), true)).stdout;
      },
      IsKnownRegion(region) {
        const [pointer] = RegionRoom.Put(region);
        return module._WendrakeIsKnownRegion(pointer) !== 0;
      },
      WordCount() {
        return module._WendrakeWordCount();
      },
    };
  }

  // The settings of the phone modes from options, checked as the command line checks its own.
  function PhoneSettings(core, options, phoneOnly) {
    const settings = { region: "", top: 10, all: false, count: false, last: 0, whole: false,
      shortest: 2, foldAccents: false };
    const phoneOptions = ["top", "all", "count", "last", "whole", "shortest", "foldAccents"];
    const allowed = phoneOnly ? [...phoneOptions, "region"] : ["region"];
    for (const [name, value] of Object.entries(options || {})) {
      if (!allowed.includes(name)) {
        throw new TUsageError(phoneOnly || !phoneOptions.includes(name) ? `unknown option ${core.Quoted(name)}`
          : name === "count" ? "--count does not apply to --to-digits"
          : `option ${OptionName(name)} needs --phone`);
      }
      if (value === undefined || value === false || value === null) {
        continue;
      }
      switch (name) {
        case "top": settings.top = WholeNumber(core, "--top", value, 1, NoLimit); break;
        case "last": settings.last = WholeNumber(core, "--last", value, 1, NoLimit); break;
        case "shortest":
          settings.shortest = WholeNumber(core, "--shortest", value, 1, NoLimit);
          break;
        case "all": settings.all = true; break;
        case "count": settings.count = true; break;
        case "whole": settings.whole = true; break;
        case "foldAccents": settings.foldAccents = true; break;
        case "region":
          if (!core.IsKnownRegion(String(value))) {
            throw new TUsageError("option --region needs a known country code such as US or FR, " +
              `not ${core.Quoted(String(value))}`);
          }
          settings.region = String(value).toUpperCase();
          break;
      }
    }
    if (settings.all && options.top !== undefined && options.top !== null && options.top !== false) {
      throw new TUsageError("--top and --all cannot be combined");
    }
    if (settings.whole && settings.last > 0) {
      throw new TUsageError("--whole and --last cannot be combined");
    }
    return settings;
  }

  // A call's result as the interface gives it: the output as text, and a result the page could
  // not hold reported as the failure it is.
  function AsText(result) {
    if (result.truncated) {
      return { stdout: "", status: 1, stderr: result.stderr +
        `${ProgramName}: the result is longer than the page can hold (${MaxOutput} bytes)\n` };
    }
    return { stdout: result.stdout, stderr: result.stderr, status: result.status };
  }

  function Checked(call) {
    try {
      return call();
    } catch (error) {
      if (error instanceof TUsageError) {
        return UsageError(error.message);
      }
      throw error;
    }
  }

  function MakeInterface(core) {
    return {
      core,
      digits(text, options) {
        return Checked(() => {
          for (const name of Object.keys(options || {})) {
            if (name !== "count") {
              const phoneOption = ["top", "all", "last", "whole", "shortest", "foldAccents",
                "region"].includes(name);
              throw new TUsageError(!phoneOption ? `unknown option ${core.Quoted(name)}`
                : name === "region" ? "option --region needs --phone or --to-digits"
                : `option ${OptionName(name)} needs --phone`);
            }
          }
          return AsText(core.Digits(String(text), Boolean(options && options.count), MaxOutput,
            true));
        });
      },
      phone(text, options) {
        return Checked(() => AsText(core.Phone(String(text), PhoneSettings(core, options, true),
          MaxOutput, true)));
      },
      toDigits(text, options) {
        return Checked(() => {
          const settings = PhoneSettings(core, options, false);
          return AsText(core.ToDigits(String(text), settings.region, MaxOutput, true));
        });
      },
      openDictionary(name, bytes) {
        const data = bytes instanceof Uint8Array ? bytes
          : typeof bytes === "string" ? encoder.encode(bytes) : new Uint8Array(bytes);
        const result = AsText(core.OpenDictionary(String(name), data));
        return result;
      },
    };
  }

  // The module, its WebAssembly and the bundled dictionary are fetched at once from this page's
  // own folder.
  window.wendrakeReady = (async () => {
    const dictionary = fetch("Full.Dic").then((response) => {
      if (!response.ok) {
        throw new Error(`Full.Dic could not be loaded (HTTP ${response.status})`);
      }
      return response.arrayBuffer();
    });
    const module = await WendrakeModule({
      print: (text) => console.log(text),
      printErr: (text) => console.warn(text),
    });
    const core = MakeCore(module);
    const opened = core.OpenDictionary("Full.Dic", new Uint8Array(await dictionary));
    if (opened.status !== 0) {
      throw new Error(`Full.Dic could not be opened: ${opened.stderr}`);
    }
    window.wendrake = MakeInterface(core);
    return window.wendrake;
  })();
})();
