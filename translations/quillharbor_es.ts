<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>QuillHarbor</name>
    <message>
        <source>Slide {n}</source>
        <translation>Diapositiva {n}</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n file(s)</source>
        <translation type="vanished">
            <numerusform>Exportado %n archivo</numerusform>
            <numerusform>Exportados %n archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Starting QuillHarbor…</source>
        <translation>Iniciando QuillHarbor…</translation>
    </message>
    <message>
        <source>Opening database…</source>
        <translation>Abriendo la base de datos…</translation>
    </message>
    <message>
        <source>Applying theme…</source>
        <translation>Aplicando el tema…</translation>
    </message>
    <message>
        <source>Initializing managers…</source>
        <translation>Inicializando los gestores…</translation>
    </message>
    <message>
        <source>Building panels…</source>
        <translation>Construyendo los paneles…</translation>
    </message>
    <message>
        <source>Preparing canvas…</source>
        <translation>Preparando el lienzo…</translation>
    </message>
    <message>
        <source>Setting up presentation…</source>
        <translation>Preparando la presentación…</translation>
    </message>
    <message>
        <source>Loading video engine…</source>
        <translation>Cargando el motor de vídeo…</translation>
    </message>
    <message>
        <source>Arranging workspace…</source>
        <translation>Organizando el espacio de trabajo…</translation>
    </message>
    <message>
        <source>Finalizing…</source>
        <translation>Finalizando…</translation>
    </message>
    <message>
        <source>System default</source>
        <translation>Predeterminado del sistema</translation>
    </message>
    <message>
        <source>The case is read-only and could not be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This file is not a QuillHarbor case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Case opened incompletely</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This case is read-only: changes will not be saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Load Document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF Files (*.pdf);;All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PDF Document</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Image</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Audio</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transcript</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QuillHarbor Case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Item</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Highlight Box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete Highlight Box</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Loaded &apos;{name}&apos;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Opened &apos;{name}&apos; (new)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preparing slides</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>p.{page}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ex. {number}, p.{page}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete slide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print what is on the canvas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Export a case to an ordinary folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Resource Manager</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Shredder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File Scrubber</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Projector</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canvas Stage Selection</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Selection Properties</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Color Picker</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Log Event Viewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exhibit Sticker Viewer</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Paintbrushes</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Presentation Timeline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Video Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Flag Timeline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timeline Event Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transcript Editor</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MCP Server</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Canvas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Startup</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Print</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Batch Rename</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Help</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{name} is password-protected: remove the password to place its pages</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to load PDF: {name}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Added to the case. Link a transcript to use its sync.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{ext} is part of a deposition, not a document. Import the deposition folder — its transcript, video and this file together — to get page:line sync.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Unsupported file type: {ext}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The {ext} picture is too large: over 40 megapixels</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The {ext} picture could not be read</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Videos cannot be placed on a slide yet. The file was added to the case.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Videos cannot be placed on a slide yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transcripts cannot be placed on a slide yet. The file was added to the case.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Transcripts cannot be placed on a slide yet.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Replaced with {name}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>File not found: {file_path}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>FileLoader has no loader for {kind} files ({ext}); this format is imported through ImportService, not load_file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error loading PDF: {e}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Failed to load image: {file_path}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error loading image: {e}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;{name}&quot; added to canvas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Removing white from: {name}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deleting file: {name}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Success: {name}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Error: {name}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{name}: {progress}%</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undone: {name}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redone: {name}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scaled: {name}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slide Added: {name}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;{name}&quot; Deleted</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;{name}&quot; moved to {index}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Batch Rename: {name}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OCR enabling: {name}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&quot;{name}&quot; is now searchable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>OCR stopped: {name}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Screenshot {name} added</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Feedback saved</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Could not save your feedback</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back to the previous slide  (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Slide Canvas</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Exit Map Editor  (Esc)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>World Map Name</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Toggle Grid</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid Options</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Grid On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snap On</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Snap Off</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All supported files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IMPORT CASE</source>
        <translation>IMPORTAR CASO</translation>
    </message>
    <message>
        <source>Add Files…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Folder…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Clear</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Copy files into the case folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sort into Exhibits, Media, Transcripts…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose the case files to import.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{size} in use</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This import · {size}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{size} free</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open a case first.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import Case files into the case that is open. Use OPEN to choose one, or NEW to start one.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select a Case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add files to import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanning…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scanning… {files} files · {size}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ready to import.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import {size} — confirm</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click again to start</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Preparing to import…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Importing {done} of {total} — {name}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>…and {n} more</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{n} files to import</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This case leaves files where they are; nothing will be copied.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Files will be copied into the case folder.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{size} total</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{free} free on the case volume.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{n} already in the case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{n} will be renamed to avoid overwriting.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{n} unsupported files will go to Scrap.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{n} special files (pipes, devices, sockets) will be skipped.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{n} files → {bucket}/</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not enough free space on the case volume.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Permanently shred and remove this case?
{name}
This cannot be undone.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PURGE</source>
        <translation>PURGAR</translation>
    </message>
    <message>
        <source>Select a case to permanently shred and remove.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shred &amp; Remove Case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Or shred / scrub loose files (outside any case):</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shred Files…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scrub Files…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Purge case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Scrub files</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Strip metadata from %n file?</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Not available yet: arrives with the file tools.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Not available yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Shredding and scrubbing arrive with the file tools. Nothing was changed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This folder is not a case made by QuillHarbor, or it is reached through a link. Nothing was removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Select files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>SYNC</source>
        <translation>SINCRONIZAR</translation>
    </message>
    <message>
        <source>Cloud Storage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Case Management</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Coming soon</source>
        <translation>Próximamente</translation>
    </message>
    <message>
        <source>Window Tools</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start Screen</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Undo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Redo</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add slide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Add Slide</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create a New Timeline Folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Delete selected slide</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Print %n slide(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Printing</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Deck {n}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>PRESENTATION TIMELINE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drag Files Here</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Drop files to start a case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Setup New Case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>All case files in one project folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Blank Stage</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Start fresh · files to the scrap bin</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Merge to Case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Merge files into an existing case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Search Cases...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse for a .qhproj file</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Automatic Sort Files (not placed in scrap bin)</source>
        <translation>Ordenar los archivos automáticamente (no van a la papelera de descartes)</translation>
    </message>
    <message>
        <source>Copy all linked files into Case Folder</source>
        <translation>Copiar todos los archivos vinculados en la carpeta del caso</translation>
    </message>
    <message>
        <source>Automatic OCR Text Recognition</source>
        <translation>Reconocimiento de texto OCR automático</translation>
    </message>
    <message>
        <source>Text recognition runs when the OCR engine is available.</source>
        <translation>El reconocimiento de texto se ejecuta cuando el motor OCR está disponible.</translation>
    </message>
    <message>
        <source>Open Selected</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Back / Cancel</source>
        <translation>Volver / Cancelar</translation>
    </message>
    <message>
        <source>Open Case File</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QuillHarbor Cases (*.qhproj);;All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Files to Merge (%n) </source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>Remove this file from the merge</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>…and %n more file(s)</source>
        <translation type="unfinished">
            <numerusform></numerusform>
            <numerusform></numerusform>
        </translation>
    </message>
    <message>
        <source>DROP HERE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NEW</source>
        <translation>NUEVO</translation>
    </message>
    <message>
        <source>OPEN</source>
        <translation>ABRIR</translation>
    </message>
    <message>
        <source>EXPORT</source>
        <translation>EXPORTAR</translation>
    </message>
    <message>
        <source>NEW CANVAS</source>
        <translation>NUEVO LIENZO</translation>
    </message>
    <message>
        <source>{n} skipped: not regular files (pipes, devices, sockets)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>MERGE TO CASE</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Merge into Case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Please wait: files are still being filed into a case.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A case folder named &quot;{name}&quot; already exists there. Choose another name or location.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The case could not be created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>An import is already running</source>
        <translation type="unfinished"></translation>
    </message>
    <message numerus="yes">
        <source>Case ready — %n file(s) still copying</source>
        <translation>
            <numerusform>Caso listo — aún se copia %n archivo</numerusform>
            <numerusform>Caso listo — aún se copian %n archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Cancelled — {n} files imported</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Imported {n} files</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{n} were already in the case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{n} failed</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Import failed — {reason}</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Purge blocked</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Close this case before purging it.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Purge refused</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>This folder is not a case folder made by QuillHarbor. Nothing was removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Purge unavailable</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Secure shredding is not available in this version. Nothing was removed.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>NEW CASE</source>
        <translation>NUEVO CASO</translation>
    </message>
    <message>
        <source>New Case Name</source>
        <translation>Nombre del nuevo caso</translation>
    </message>
    <message>
        <source>Court / Jurisdiction</source>
        <translation>Tribunal / jurisdicción</translation>
    </message>
    <message>
        <source>Case Name:</source>
        <translation>Nombre del caso:</translation>
    </message>
    <message>
        <source>Case Location:</source>
        <translation>Ubicación del caso:</translation>
    </message>
    <message>
        <source>Case Number / Docket:</source>
        <translation>Número de caso / expediente:</translation>
    </message>
    <message>
        <source>Court / Jurisdiction:</source>
        <translation>Tribunal / jurisdicción:</translation>
    </message>
    <message>
        <source>Future linked files automatically copy into Case Folder</source>
        <translation>Los archivos que se vinculen más adelante se copian automáticamente en la carpeta del caso</translation>
    </message>
    <message>
        <source>More Options ▸</source>
        <translation>Más opciones ▸</translation>
    </message>
    <message>
        <source>Bates Prefix:</source>
        <translation>Prefijo Bates:</translation>
    </message>
    <message>
        <source>Bates Start Number:</source>
        <translation>Número Bates inicial:</translation>
    </message>
    <message>
        <source>Bates Digits:</source>
        <translation>Dígitos Bates:</translation>
    </message>
    <message>
        <source>Create New Case</source>
        <translation>Crear caso nuevo</translation>
    </message>
    <message>
        <source>The folder will be named &quot;{name}&quot;: characters that folder names cannot hold are left out.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose base folder for new case</source>
        <translation>Elegir la carpeta base del nuevo caso</translation>
    </message>
    <message>
        <source>More Options ▾</source>
        <translation>Más opciones ▾</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) will be added</source>
        <translation>
            <numerusform>Se añadirá %n archivo</numerusform>
            <numerusform>Se añadirán %n archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>Recent Cases</source>
        <translation>Casos recientes</translation>
    </message>
    <message>
        <source>Open Case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>QuillHarbor Case (*.qhproj);;All Files (*)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save Case Project</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Case…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Open Case…</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>New Case</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>The case folder could not be created.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Case name:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>e.g.  Smith v Jones 2026</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Save location:</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Browse</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Create</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Case name cannot contain path separators.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A folder named &quot;{name}&quot; already exists.</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Choose cases folder</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>{feature} is not available yet</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Click to change the case location</source>
        <translation>Haga clic para cambiar la ubicación del caso</translation>
    </message>
    <message>
        <source>(None)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
