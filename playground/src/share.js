// A script in a link: compressed with the browser's own deflate and kept
// in the fragment, which never leaves the browser. Nothing is stored.

const prefix = '#script=';

async function through(bytes, stream) {
  const piped = new Blob([bytes]).stream().pipeThrough(stream);
  return new Uint8Array(await new Response(piped).arrayBuffer());
}

function toBase64Url(bytes) {
  let text = '';
  for (let at = 0; at < bytes.length; at += 0x8000) {
    text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
  }
  return btoa(text).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
}

function fromBase64Url(text) {
  const plain = atob(text.replace(/-/g, '+').replace(/_/g, '/'));
  return Uint8Array.from(plain, (ch) => ch.charCodeAt(0));
}

// The link to this page that holds `script`.
export async function linkFor(script, location) {
  const packed = await through(new TextEncoder().encode(script), new CompressionStream('deflate-raw'));
  return `${location.origin}${location.pathname}${prefix}${toBase64Url(packed)}`;
}

// The script a link's fragment holds, or null when it holds none or its
// bytes do not unpack.
export async function scriptIn(hash) {
  if (!hash.startsWith(prefix)) return null;
  try {
    const bytes = await through(fromBase64Url(hash.slice(prefix.length)), new DecompressionStream('deflate-raw'));
    return new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return null;
  }
}
