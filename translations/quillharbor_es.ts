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
        <translation>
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
        <translation>El caso es de solo lectura y no se pudo leer</translation>
    </message>
    <message>
        <source>This file is not a QuillHarbor case</source>
        <translation>Este archivo no es un caso de QuillHarbor</translation>
    </message>
    <message>
        <source>Preferences</source>
        <translation>Preferencias</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Exportar</translation>
    </message>
    <message>
        <source>Case opened incompletely</source>
        <translation>El caso se abrió de forma incompleta</translation>
    </message>
    <message>
        <source>This case is read-only: changes will not be saved</source>
        <translation>Este caso es de solo lectura: los cambios no se guardarán</translation>
    </message>
    <message>
        <source>Load Document</source>
        <translation>Cargar documento</translation>
    </message>
    <message>
        <source>PDF Files (*.pdf);;All Files (*)</source>
        <translation>Archivos PDF (*.pdf);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>PDF Document</source>
        <translation>Documento PDF</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>Imagen</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>Vídeo</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>Audio</translation>
    </message>
    <message>
        <source>Transcript</source>
        <translation>Transcripción</translation>
    </message>
    <message>
        <source>QuillHarbor Case</source>
        <translation>Caso de QuillHarbor</translation>
    </message>
    <message>
        <source>Add Item</source>
        <translation>Añadir elemento</translation>
    </message>
    <message>
        <source>Add Highlight Box</source>
        <translation>Añadir recuadro de resaltado</translation>
    </message>
    <message>
        <source>Delete Highlight Box</source>
        <translation>Eliminar recuadro de resaltado</translation>
    </message>
    <message>
        <source>Loaded &apos;{name}&apos;</source>
        <translation>Se cargó «{name}»</translation>
    </message>
    <message>
        <source>Opened &apos;{name}&apos; (new)</source>
        <translation>Se abrió «{name}» (nuevo)</translation>
    </message>
    <message>
        <source>Preparing slides</source>
        <translation>Preparando las diapositivas</translation>
    </message>
    <message>
        <source>p.{page}</source>
        <translation>p. {page}</translation>
    </message>
    <message>
        <source>Ex. {number}, p.{page}</source>
        <translation>Prueba {number}, p. {page}</translation>
    </message>
    <message>
        <source>Delete slide</source>
        <translation>Eliminar diapositiva</translation>
    </message>
    <message>
        <source>Print what is on the canvas</source>
        <translation>Imprimir lo que hay en el lienzo</translation>
    </message>
    <message>
        <source>Export a case to an ordinary folder</source>
        <translation>Exportar un caso a una carpeta normal</translation>
    </message>
    <message>
        <source>Resource Manager</source>
        <translation>Gestor de recursos</translation>
    </message>
    <message>
        <source>File Shredder</source>
        <translation>Destructor de archivos</translation>
    </message>
    <message>
        <source>File Scrubber</source>
        <translation>Limpiador de archivos</translation>
    </message>
    <message>
        <source>Projector</source>
        <translation>Proyector</translation>
    </message>
    <message>
        <source>Canvas Stage Selection</source>
        <translation>Selección del escenario del lienzo</translation>
    </message>
    <message>
        <source>Selection Properties</source>
        <translation>Propiedades de la selección</translation>
    </message>
    <message>
        <source>Color Picker</source>
        <translation>Selector de color</translation>
    </message>
    <message>
        <source>Log Event Viewer</source>
        <translation>Visor del registro de eventos</translation>
    </message>
    <message>
        <source>Exhibit Sticker Viewer</source>
        <translation>Visor de etiquetas de pruebas</translation>
    </message>
    <message>
        <source>Paintbrushes</source>
        <translation>Pinceles</translation>
    </message>
    <message>
        <source>Presentation Timeline</source>
        <translation>Línea de tiempo de la presentación</translation>
    </message>
    <message>
        <source>Video Editor</source>
        <translation>Editor de vídeo</translation>
    </message>
    <message>
        <source>Flag Timeline</source>
        <translation>Cronología de hitos</translation>
    </message>
    <message>
        <source>Timeline Event Editor</source>
        <translation>Editor de eventos de la cronología</translation>
    </message>
    <message>
        <source>Transcript Editor</source>
        <translation>Editor de transcripciones</translation>
    </message>
    <message>
        <source>MCP Server</source>
        <translation>Servidor MCP</translation>
    </message>
    <message>
        <source>Canvas</source>
        <translation>Lienzo</translation>
    </message>
    <message>
        <source>Startup</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>Feedback</source>
        <translation>Comentarios</translation>
    </message>
    <message>
        <source>Print</source>
        <translation>Imprimir</translation>
    </message>
    <message>
        <source>Batch Rename</source>
        <translation>Cambio de nombre por lotes</translation>
    </message>
    <message>
        <source>Help</source>
        <translation>Ayuda</translation>
    </message>
    <message>
        <source>{name} is password-protected: remove the password to place its pages</source>
        <translation>{name} está protegido con contraseña: quite la contraseña para colocar sus páginas</translation>
    </message>
    <message>
        <source>Failed to load PDF: {name}</source>
        <translation>No se pudo cargar el PDF: {name}</translation>
    </message>
    <message>
        <source>Added to the case. Link a transcript to use its sync.</source>
        <translation>Se añadió al caso. Vincule una transcripción para usar su sincronización.</translation>
    </message>
    <message>
        <source>{ext} is part of a deposition, not a document. Import the deposition folder — its transcript, video and this file together — to get page:line sync.</source>
        <translation>{ext} forma parte de una declaración testimonial, no es un documento. Importe la carpeta de la declaración (su transcripción, su vídeo y este archivo juntos) para obtener la sincronización página:línea.</translation>
    </message>
    <message>
        <source>Unsupported file type: {ext}</source>
        <translation>Tipo de archivo no admitido: {ext}</translation>
    </message>
    <message>
        <source>The {ext} picture is too large: {w} × {h} pixels, a side over {limit} pixels</source>
        <translation>La imagen {ext} es demasiado grande: {w} × {h} píxeles, un lado supera los {limit} píxeles</translation>
    </message>
    <message>
        <source>The {ext} picture is too large: {mp} megapixels, over {limit} megapixels</source>
        <translation>La imagen {ext} es demasiado grande: {mp} megapíxeles, supera los {limit} megapíxeles</translation>
    </message>
    <message>
        <source>{name} holds {n} pages: only the first is shown</source>
        <translation>{name} tiene {n} páginas: solo se muestra la primera</translation>
    </message>
    <message>
        <source>The {ext} picture could not be read</source>
        <translation>No se pudo leer la imagen {ext}</translation>
    </message>
    <message>
        <source>Videos cannot be placed on a slide yet. The file was added to the case.</source>
        <translation>Todavía no se pueden colocar vídeos en una diapositiva. El archivo se añadió al caso.</translation>
    </message>
    <message>
        <source>Videos cannot be placed on a slide yet.</source>
        <translation>Todavía no se pueden colocar vídeos en una diapositiva.</translation>
    </message>
    <message>
        <source>Transcripts cannot be placed on a slide yet. The file was added to the case.</source>
        <translation>Todavía no se pueden colocar transcripciones en una diapositiva. El archivo se añadió al caso.</translation>
    </message>
    <message>
        <source>Transcripts cannot be placed on a slide yet.</source>
        <translation>Todavía no se pueden colocar transcripciones en una diapositiva.</translation>
    </message>
    <message>
        <source>Replaced with {name}</source>
        <translation>Sustituido por {name}</translation>
    </message>
    <message>
        <source>File not found: {file_path}</source>
        <translation>No se encontró el archivo: {file_path}</translation>
    </message>
    <message>
        <source>FileLoader has no loader for {kind} files ({ext}); this format is imported through ImportService, not load_file</source>
        <translation>FileLoader no tiene cargador para archivos {kind} ({ext}); este formato se importa mediante ImportService, no con load_file</translation>
    </message>
    <message>
        <source>Error loading PDF: {e}</source>
        <translation>Error al cargar el PDF: {e}</translation>
    </message>
    <message>
        <source>Failed to load image: {file_path}</source>
        <translation>No se pudo cargar la imagen: {file_path}</translation>
    </message>
    <message>
        <source>Error loading image: {e}</source>
        <translation>Error al cargar la imagen: {e}</translation>
    </message>
    <message>
        <source>&quot;{name}&quot; added to canvas</source>
        <translation>«{name}» añadido al lienzo</translation>
    </message>
    <message>
        <source>Removing white from: {name}</source>
        <translation>Quitando el blanco de: {name}</translation>
    </message>
    <message>
        <source>Deleting file: {name}</source>
        <translation>Eliminando el archivo: {name}</translation>
    </message>
    <message>
        <source>Success: {name}</source>
        <translation>Correcto: {name}</translation>
    </message>
    <message>
        <source>Error: {name}</source>
        <translation>Error: {name}</translation>
    </message>
    <message>
        <source>{name}: {progress}%</source>
        <translation>{name}: {progress} %</translation>
    </message>
    <message>
        <source>Undone: {name}</source>
        <translation>Deshecho: {name}</translation>
    </message>
    <message>
        <source>Redone: {name}</source>
        <translation>Rehecho: {name}</translation>
    </message>
    <message>
        <source>Scaled: {name}</source>
        <translation>Escalado: {name}</translation>
    </message>
    <message>
        <source>Slide Added: {name}</source>
        <translation>Diapositiva añadida: {name}</translation>
    </message>
    <message>
        <source>&quot;{name}&quot; Deleted</source>
        <translation>«{name}» eliminado</translation>
    </message>
    <message>
        <source>&quot;{name}&quot; moved to {index}</source>
        <translation>«{name}» movido a {index}</translation>
    </message>
    <message>
        <source>Batch Rename: {name}</source>
        <translation>Cambio de nombre por lotes: {name}</translation>
    </message>
    <message>
        <source>OCR enabling: {name}</source>
        <translation>Activando OCR: {name}</translation>
    </message>
    <message>
        <source>&quot;{name}&quot; is now searchable</source>
        <translation>«{name}» ya admite búsquedas</translation>
    </message>
    <message>
        <source>OCR stopped: {name}</source>
        <translation>OCR detenido: {name}</translation>
    </message>
    <message>
        <source>Screenshot {name} added</source>
        <translation>Captura {name} añadida</translation>
    </message>
    <message>
        <source>Feedback saved</source>
        <translation>Comentarios guardados</translation>
    </message>
    <message>
        <source>Could not save your feedback</source>
        <translation>No se pudieron guardar sus comentarios</translation>
    </message>
    <message>
        <source>Ready</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Back</source>
        <translation>Atrás</translation>
    </message>
    <message>
        <source>Back to the previous slide  (Esc)</source>
        <translation>Volver a la diapositiva anterior  (Esc)</translation>
    </message>
    <message>
        <source>Slide Canvas</source>
        <translation>Lienzo</translation>
    </message>
    <message>
        <source>Exit Map Editor  (Esc)</source>
        <translation>Salir del editor de mapas  (Esc)</translation>
    </message>
    <message>
        <source>World Map Name</source>
        <translation>Nombre del mapa mundial</translation>
    </message>
    <message>
        <source>Grid Off</source>
        <translation>Sin rejilla</translation>
    </message>
    <message>
        <source>Toggle Grid</source>
        <translation>Mostrar u ocultar la rejilla</translation>
    </message>
    <message>
        <source>Grid Options</source>
        <translation>Opciones de rejilla</translation>
    </message>
    <message>
        <source>Grid On</source>
        <translation>Con rejilla</translation>
    </message>
    <message>
        <source>Snap On</source>
        <translation>Con ajuste</translation>
    </message>
    <message>
        <source>Snap Off</source>
        <translation>Sin ajuste</translation>
    </message>
    <message>
        <source>All supported files</source>
        <translation>Todos los archivos admitidos</translation>
    </message>
    <message>
        <source>All files</source>
        <translation>Todos los archivos</translation>
    </message>
    <message>
        <source>Import</source>
        <translation>Importar</translation>
    </message>
    <message>
        <source>IMPORT CASE</source>
        <translation>IMPORTAR CASO</translation>
    </message>
    <message>
        <source>Add Files…</source>
        <translation>Añadir archivos…</translation>
    </message>
    <message>
        <source>Add Folder…</source>
        <translation>Añadir carpeta…</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Copy files into the case folder</source>
        <translation>Copiar los archivos en la carpeta del caso</translation>
    </message>
    <message>
        <source>Sort into Exhibits, Media, Transcripts…</source>
        <translation>Ordenar en Pruebas, Multimedia, Transcripciones…</translation>
    </message>
    <message>
        <source>Choose the case files to import.</source>
        <translation>Elija los archivos del caso que desea importar.</translation>
    </message>
    <message>
        <source>{size} in use</source>
        <translation>{size} en uso</translation>
    </message>
    <message>
        <source>This import · {size}</source>
        <translation>Esta importación · {size}</translation>
    </message>
    <message>
        <source>{size} free</source>
        <translation>{size} libres</translation>
    </message>
    <message>
        <source>Open a case first.</source>
        <translation>Abra primero un caso.</translation>
    </message>
    <message>
        <source>Import Case files into the case that is open. Use OPEN to choose one, or NEW to start one.</source>
        <translation>Importe archivos al caso abierto. Use ABRIR para elegir uno o NUEVO para crear uno.</translation>
    </message>
    <message>
        <source>Select a Case</source>
        <translation>Seleccione un caso</translation>
    </message>
    <message>
        <source>Add files to import</source>
        <translation>Añada archivos para importar</translation>
    </message>
    <message>
        <source>Scanning…</source>
        <translation>Analizando…</translation>
    </message>
    <message>
        <source>Scanning… {files} files · {size}</source>
        <translation>Analizando… {files} archivos · {size}</translation>
    </message>
    <message>
        <source>Ready to import.</source>
        <translation>Listo para importar.</translation>
    </message>
    <message>
        <source>Import {size} — confirm</source>
        <translation>Importar {size}: confirmar</translation>
    </message>
    <message>
        <source>Cancelling…</source>
        <translation>Cancelando…</translation>
    </message>
    <message>
        <source>Click again to start</source>
        <translation>Haga clic de nuevo para empezar</translation>
    </message>
    <message>
        <source>Preparing to import…</source>
        <translation>Preparando la importación…</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancelar</translation>
    </message>
    <message>
        <source>Importing {done} of {total} — {name}</source>
        <translation>Importando {done} de {total} — {name}</translation>
    </message>
    <message>
        <source>Add Files</source>
        <translation>Añadir archivos</translation>
    </message>
    <message>
        <source>Add Folder</source>
        <translation>Añadir carpeta</translation>
    </message>
    <message>
        <source>…and {n} more</source>
        <translation>…y {n} más</translation>
    </message>
    <message>
        <source>{n} files to import</source>
        <translation>{n} archivos para importar</translation>
    </message>
    <message>
        <source>This case leaves files where they are; nothing will be copied.</source>
        <translation>Este caso deja los archivos donde están; no se copiará nada.</translation>
    </message>
    <message>
        <source>Files will be copied into the case folder.</source>
        <translation>Los archivos se copiarán en la carpeta del caso.</translation>
    </message>
    <message>
        <source>{size} total</source>
        <translation>{size} en total</translation>
    </message>
    <message>
        <source>{free} free on the case volume.</source>
        <translation>{free} libres en el volumen del caso.</translation>
    </message>
    <message>
        <source>{n} already in the case</source>
        <translation>{n} ya están en el caso</translation>
    </message>
    <message>
        <source>{n} will be renamed to avoid overwriting.</source>
        <translation>{n} se renombrarán para no sobrescribir.</translation>
    </message>
    <message>
        <source>{n} unsupported files will go to Scrap.</source>
        <translation>{n} archivos no admitidos irán a Descartes.</translation>
    </message>
    <message>
        <source>{n} special files (pipes, devices, sockets) will be skipped.</source>
        <translation>Se omitirán {n} archivos especiales (tuberías, dispositivos, sockets).</translation>
    </message>
    <message>
        <source>{n} files → {bucket}/</source>
        <translation>{n} archivos → {bucket}/</translation>
    </message>
    <message>
        <source>Not enough free space on the case volume.</source>
        <translation>No hay suficiente espacio libre en el volumen del caso.</translation>
    </message>
    <message>
        <source>Permanently shred and remove this case?
{name}
This cannot be undone.</source>
        <translation>¿Destruir y eliminar este caso de forma permanente?
{name}
Esta acción no se puede deshacer.</translation>
    </message>
    <message>
        <source>PURGE</source>
        <translation>PURGAR</translation>
    </message>
    <message>
        <source>Select a case to permanently shred and remove.</source>
        <translation>Seleccione un caso para destruirlo y eliminarlo de forma permanente.</translation>
    </message>
    <message>
        <source>Shred &amp; Remove Case</source>
        <translation>Destruir y eliminar el caso</translation>
    </message>
    <message>
        <source>Or shred / scrub loose files (outside any case):</source>
        <translation>O destruya / limpie archivos sueltos (fuera de cualquier caso):</translation>
    </message>
    <message>
        <source>Shred Files…</source>
        <translation>Destruir archivos…</translation>
    </message>
    <message>
        <source>Scrub Files…</source>
        <translation>Limpiar archivos…</translation>
    </message>
    <message>
        <source>Purge case</source>
        <translation>Purgar el caso</translation>
    </message>
    <message>
        <source>Scrub files</source>
        <translation>Limpiar archivos</translation>
    </message>
    <message numerus="yes">
        <source>Strip metadata from %n file?</source>
        <translation>
            <numerusform>¿Quitar los metadatos de %n archivo?</numerusform>
            <numerusform>¿Quitar los metadatos de %n archivos?</numerusform>
        </translation>
    </message>
    <message>
        <source>Not available yet: arrives with the file tools.</source>
        <translation>Aún no disponible: llegará con las herramientas de archivos.</translation>
    </message>
    <message>
        <source>Not available yet</source>
        <translation>Aún no disponible</translation>
    </message>
    <message>
        <source>Shredding and scrubbing arrive with the file tools. Nothing was changed.</source>
        <translation>La destrucción y la limpieza llegarán con las herramientas de archivos. No se cambió nada.</translation>
    </message>
    <message>
        <source>This folder is not a case made by QuillHarbor, or it is reached through a link. Nothing was removed.</source>
        <translation>Esta carpeta no es un caso creado por QuillHarbor o se accede a ella mediante un enlace. No se eliminó nada.</translation>
    </message>
    <message>
        <source>Select files</source>
        <translation>Seleccionar archivos</translation>
    </message>
    <message>
        <source>SYNC</source>
        <translation>SINCRONIZAR</translation>
    </message>
    <message>
        <source>Cloud Storage</source>
        <translation>Almacenamiento en la nube</translation>
    </message>
    <message>
        <source>Case Management</source>
        <translation>Gestión de casos</translation>
    </message>
    <message>
        <source>Coming soon</source>
        <translation>Próximamente</translation>
    </message>
    <message>
        <source>Window Tools</source>
        <translation>Herramientas de ventana</translation>
    </message>
    <message>
        <source>Start Screen</source>
        <translation>Pantalla de inicio</translation>
    </message>
    <message>
        <source>Undo</source>
        <translation>Deshacer</translation>
    </message>
    <message>
        <source>Redo</source>
        <translation>Rehacer</translation>
    </message>
    <message>
        <source>Add slide</source>
        <translation>Añadir diapositiva</translation>
    </message>
    <message>
        <source>Add Slide</source>
        <translation>Añadir diapositiva</translation>
    </message>
    <message>
        <source>Timeline</source>
        <translation>Línea de tiempo</translation>
    </message>
    <message>
        <source>Create a New Timeline Folder</source>
        <translation>Crear una carpeta de línea de tiempo nueva</translation>
    </message>
    <message>
        <source>Delete selected slide</source>
        <translation>Eliminar la diapositiva seleccionada</translation>
    </message>
    <message numerus="yes">
        <source>Print %n slide(s)</source>
        <translation>
            <numerusform>Imprimir %n diapositiva</numerusform>
            <numerusform>Imprimir %n diapositivas</numerusform>
        </translation>
    </message>
    <message>
        <source>Printing</source>
        <translation>Impresión</translation>
    </message>
    <message>
        <source>Deck {n}</source>
        <translation>Presentación {n}</translation>
    </message>
    <message>
        <source>Form</source>
        <translation>Formulario</translation>
    </message>
    <message>
        <source>PRESENTATION TIMELINE</source>
        <translation>LÍNEA DE TIEMPO DE LA PRESENTACIÓN</translation>
    </message>
    <message>
        <source>Drag Files Here</source>
        <translation>Arrastre los archivos aquí</translation>
    </message>
    <message>
        <source>Drop files to start a case</source>
        <translation>Suelte archivos para empezar un caso</translation>
    </message>
    <message>
        <source>Setup New Case</source>
        <translation>Configurar un caso nuevo</translation>
    </message>
    <message>
        <source>All case files in one project folder</source>
        <translation>Todos los archivos del caso en una carpeta de proyecto</translation>
    </message>
    <message>
        <source>Blank Stage</source>
        <translation>Escenario en blanco</translation>
    </message>
    <message>
        <source>Start fresh · files to the scrap bin</source>
        <translation>Empezar de cero · archivos a la papelera de descartes</translation>
    </message>
    <message>
        <source>Merge to Case</source>
        <translation>Fusionar con un caso</translation>
    </message>
    <message>
        <source>Merge files into an existing case</source>
        <translation>Fusionar archivos con un caso existente</translation>
    </message>
    <message>
        <source>Search Cases...</source>
        <translation>Buscar casos...</translation>
    </message>
    <message>
        <source>Browse for a .qhproj file</source>
        <translation>Buscar un archivo .qhproj</translation>
    </message>
    <message>
        <source>Automatic Sort Files (not placed in scrap bin)</source>
        <translation>Ordenar archivos automáticamente (no van a descartes)</translation>
    </message>
    <message>
        <source>Copy all linked files into Case Folder</source>
        <translation>Copiar los archivos vinculados en la carpeta del caso</translation>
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
        <translation>Abrir el seleccionado</translation>
    </message>
    <message>
        <source>Back / Cancel</source>
        <translation>Volver / Cancelar</translation>
    </message>
    <message>
        <source>Open Case File</source>
        <translation>Abrir archivo de caso</translation>
    </message>
    <message>
        <source>QuillHarbor Cases (*.qhproj);;All Files (*)</source>
        <translation>Casos de QuillHarbor (*.qhproj);;Todos los archivos (*)</translation>
    </message>
    <message numerus="yes">
        <source>Files to Merge (%n) </source>
        <translation>
            <numerusform>Archivos para fusionar (%n) </numerusform>
            <numerusform>Archivos para fusionar (%n) </numerusform>
        </translation>
    </message>
    <message>
        <source>Remove this file from the merge</source>
        <translation>Quitar este archivo de la fusión</translation>
    </message>
    <message numerus="yes">
        <source>…and %n more file(s)</source>
        <translation>
            <numerusform>…y %n archivo más</numerusform>
            <numerusform>…y %n archivos más</numerusform>
        </translation>
    </message>
    <message>
        <source>DROP HERE</source>
        <translation>SUELTE AQUÍ</translation>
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
        <translation>Se omitieron {n}: no son archivos normales (tuberías, dispositivos, sockets)</translation>
    </message>
    <message>
        <source>MERGE TO CASE</source>
        <translation>FUSIONAR CON EL CASO</translation>
    </message>
    <message>
        <source>Merge into Case</source>
        <translation>Fusionar con el caso</translation>
    </message>
    <message>
        <source>Please wait: files are still being filed into a case.</source>
        <translation>Espere: todavía se están archivando archivos en un caso.</translation>
    </message>
    <message>
        <source>A case folder named &quot;{name}&quot; already exists there. Choose another name or location.</source>
        <translation>Ya existe allí una carpeta de caso llamada «{name}». Elija otro nombre u otra ubicación.</translation>
    </message>
    <message>
        <source>The case could not be created.</source>
        <translation>No se pudo crear el caso.</translation>
    </message>
    <message>
        <source>An import is already running</source>
        <translation>Ya hay una importación en curso</translation>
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
        <translation>Cancelado: {n} archivos importados</translation>
    </message>
    <message>
        <source>Imported {n} files</source>
        <translation>{n} archivos importados</translation>
    </message>
    <message>
        <source>{n} were already in the case</source>
        <translation>{n} ya estaban en el caso</translation>
    </message>
    <message>
        <source>{n} failed</source>
        <translation>{n} fallaron</translation>
    </message>
    <message>
        <source>Import failed.</source>
        <translation>La importación falló.</translation>
    </message>
    <message>
        <source>Import failed — {reason}</source>
        <translation>La importación falló: {reason}</translation>
    </message>
    <message>
        <source>Purge blocked</source>
        <translation>Purga bloqueada</translation>
    </message>
    <message>
        <source>Close this case before purging it.</source>
        <translation>Cierre este caso antes de purgarlo.</translation>
    </message>
    <message>
        <source>Purge refused</source>
        <translation>Purga rechazada</translation>
    </message>
    <message>
        <source>Purge incomplete</source>
        <translation>Purga incompleta</translation>
    </message>
    <message>
        <source>These files were not shredded, so they and the folders that hold them were left where they are:</source>
        <translation>Estos archivos no se destruyeron, así que ellos y las carpetas que los contienen se dejaron donde están:</translation>
    </message>
    <message>
        <source>This folder is not a case folder made by QuillHarbor. Nothing was removed.</source>
        <translation>Esta carpeta no es una carpeta de caso creada por QuillHarbor. No se eliminó nada.</translation>
    </message>
    <message>
        <source>Purge unavailable</source>
        <translation>Purga no disponible</translation>
    </message>
    <message>
        <source>Secure shredding is not available in this version. Nothing was removed.</source>
        <translation>La destrucción segura no está disponible en esta versión. No se eliminó nada.</translation>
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
        <translation>Copiar automáticamente los archivos vinculados después</translation>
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
        <translation>La carpeta se llamará «{name}»: se omiten los caracteres que un nombre de carpeta no admite.</translation>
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
        <translation>Abrir caso</translation>
    </message>
    <message>
        <source>QuillHarbor Case (*.qhproj);;All Files (*)</source>
        <translation>Caso de QuillHarbor (*.qhproj);;Todos los archivos (*)</translation>
    </message>
    <message>
        <source>Save Case Project</source>
        <translation>Guardar el proyecto del caso</translation>
    </message>
    <message>
        <source>New Case…</source>
        <translation>Caso nuevo…</translation>
    </message>
    <message>
        <source>Open Case…</source>
        <translation>Abrir caso…</translation>
    </message>
    <message>
        <source>New Case</source>
        <translation>Caso nuevo</translation>
    </message>
    <message>
        <source>The case folder could not be created.</source>
        <translation>No se pudo crear la carpeta del caso.</translation>
    </message>
    <message>
        <source>Case name:</source>
        <translation>Nombre del caso:</translation>
    </message>
    <message>
        <source>e.g.  Smith v Jones 2026</source>
        <translation>p. ej.  Pérez c. Gómez 2026</translation>
    </message>
    <message>
        <source>Save location:</source>
        <translation>Ubicación:</translation>
    </message>
    <message>
        <source>Browse</source>
        <translation>Examinar</translation>
    </message>
    <message>
        <source>Create</source>
        <translation>Crear</translation>
    </message>
    <message>
        <source>Case name cannot contain path separators.</source>
        <translation>El nombre del caso no puede contener separadores de ruta.</translation>
    </message>
    <message>
        <source>A folder named &quot;{name}&quot; already exists.</source>
        <translation>Ya existe una carpeta llamada «{name}».</translation>
    </message>
    <message>
        <source>Choose cases folder</source>
        <translation>Elegir la carpeta de casos</translation>
    </message>
    <message>
        <source>{feature} is not available yet</source>
        <translation>{feature} aún no está disponible</translation>
    </message>
    <message>
        <source>Click to change the case location</source>
        <translation>Haga clic para cambiar la ubicación del caso</translation>
    </message>
    <message>
        <source>(None)</source>
        <translation>(Ninguno)</translation>
    </message>
    <message>
        <source>Stroke Width</source>
        <translation>Grosor del trazo</translation>
    </message>
    <message>
        <source>{n} px</source>
        <translation>{n} px</translation>
    </message>
    <message>
        <source>Line Style</source>
        <translation>Estilo de línea</translation>
    </message>
    <message>
        <source>Solid</source>
        <translation>Continua</translation>
    </message>
    <message>
        <source>Dashed</source>
        <translation>Discontinua</translation>
    </message>
    <message>
        <source>Dotted</source>
        <translation>Punteada</translation>
    </message>
    <message>
        <source>Arrow Ends</source>
        <translation>Puntas de flecha</translation>
    </message>
    <message>
        <source>No Arrow Ends</source>
        <translation>Sin puntas de flecha</translation>
    </message>
    <message>
        <source>Arrow at End</source>
        <translation>Flecha al final</translation>
    </message>
    <message>
        <source>Arrow at Start</source>
        <translation>Flecha al inicio</translation>
    </message>
    <message>
        <source>Arrows at Both Ends</source>
        <translation>Flechas en ambos extremos</translation>
    </message>
    <message>
        <source>Open Arrow at End</source>
        <translation>Flecha abierta al final</translation>
    </message>
    <message>
        <source>Shape Type</source>
        <translation>Tipo de forma</translation>
    </message>
    <message>
        <source>Shape type</source>
        <translation>Tipo de forma</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Pegar</translation>
    </message>
    <message>
        <source>Recolour highlight</source>
        <translation>Cambiar el color del resaltado</translation>
    </message>
    <message>
        <source>Export PDF with Annotations...</source>
        <translation>Exportar PDF con anotaciones...</translation>
    </message>
    <message>
        <source>The case could not store the highlight colour</source>
        <translation>El caso no pudo guardar el color del resaltado</translation>
    </message>
    <message>
        <source>Show Projector</source>
        <translation>Mostrar el proyector</translation>
    </message>
    <message>
        <source>Projector Panel</source>
        <translation>Panel del proyector</translation>
    </message>
    <message>
        <source>Projector Monitor</source>
        <translation>Monitor del proyector</translation>
    </message>
    <message>
        <source>Export cancelled.</source>
        <translation>Exportación cancelada.</translation>
    </message>
    <message numerus="yes">
        <source>Export finished with %n file(s) missing</source>
        <translation>
            <numerusform>La exportación terminó con %n archivo que falta</numerusform>
            <numerusform>La exportación terminó con %n archivos que faltan</numerusform>
        </translation>
    </message>
    <message>
        <source>Deposition</source>
        <translation>Declaración testimonial</translation>
    </message>
    <message>
        <source>Link Transcript to Video</source>
        <translation>Vincular la transcripción al vídeo</translation>
    </message>
    <message>
        <source>Select a video on the slide first.</source>
        <translation>Seleccione primero un vídeo en la diapositiva.</translation>
    </message>
    <message>
        <source>Click the transcript to link.</source>
        <translation>Haga clic en la transcripción que desea vincular.</translation>
    </message>
    <message>
        <source>Find Transcript for Video</source>
        <translation>Buscar la transcripción del vídeo</translation>
    </message>
    <message>
        <source>No transcript was found for this video.</source>
        <translation>No se encontró ninguna transcripción para este vídeo.</translation>
    </message>
    <message>
        <source>Unlink Transcript</source>
        <translation>Desvincular la transcripción</translation>
    </message>
    <message>
        <source>Transcript unlinked.</source>
        <translation>Transcripción desvinculada.</translation>
    </message>
    <message>
        <source>All designation files (*.qhdesig *.csv *.xlsx *.txt *.ccs)</source>
        <translation>Todos los archivos de designaciones (*.qhdesig *.csv *.xlsx *.txt *.ccs)</translation>
    </message>
    <message>
        <source>Import Designations</source>
        <translation>Importar designaciones</translation>
    </message>
    <message>
        <source>Designations could not be imported in this build.</source>
        <translation>Esta versión no puede importar designaciones.</translation>
    </message>
    <message>
        <source>Designations imported: {added} added, {updated} updated, {skipped} skipped.</source>
        <translation>Designaciones importadas: {added} añadidas, {updated} actualizadas, {skipped} omitidas.</translation>
    </message>
    <message>
        <source>{count} deposition(s) in the file match no video of this case; their designations are kept until that deposition is added.</source>
        <translation>{count} declaraciones del archivo no coinciden con ningún vídeo de este caso; sus designaciones se conservan hasta que se añada esa declaración.</translation>
    </message>
    <message>
        <source>The designation file could not be imported: {reason}</source>
        <translation>No se pudo importar el archivo de designaciones: {reason}</translation>
    </message>
    <message>
        <source>Export Designations</source>
        <translation>Exportar designaciones</translation>
    </message>
    <message>
        <source>Designations exported.</source>
        <translation>Designaciones exportadas.</translation>
    </message>
    <message>
        <source>Designations could not be exported in this format in this build.</source>
        <translation>Esta versión no puede exportar designaciones en este formato.</translation>
    </message>
    <message>
        <source>The designations could not be exported: {reason}</source>
        <translation>No se pudieron exportar las designaciones: {reason}</translation>
    </message>
    <message>
        <source>Web page (*.html)</source>
        <translation>Página web (*.html)</translation>
    </message>
    <message>
        <source>Report exported.</source>
        <translation>Informe exportado.</translation>
    </message>
    <message>
        <source>The report could not be exported: {reason}</source>
        <translation>No se pudo exportar el informe: {reason}</translation>
    </message>
    <message>
        <source>Designation Chart</source>
        <translation>Gráfico de designaciones</translation>
    </message>
    <message>
        <source>Objection Report</source>
        <translation>Informe de objeciones</translation>
    </message>
    <message>
        <source>Designation List</source>
        <translation>Lista de designaciones</translation>
    </message>
    <message>
        <source>Excerpt Report</source>
        <translation>Informe de extractos</translation>
    </message>
    <message>
        <source>Import Designations…</source>
        <translation>Importar designaciones…</translation>
    </message>
    <message>
        <source>Export Designations…</source>
        <translation>Exportar designaciones…</translation>
    </message>
    <message>
        <source>Export Designation Report</source>
        <translation>Exportar informe de designaciones</translation>
    </message>
    <message>
        <source>Could not open that transcript.</source>
        <translation>No se pudo abrir esa transcripción.</translation>
    </message>
    <message>
        <source>the case refers to this file</source>
        <translation>el caso hace referencia a este archivo</translation>
    </message>
    <message>
        <source>the case could not be checked</source>
        <translation>no se pudo comprobar el caso</translation>
    </message>
    <message>
        <source>— Purge —</source>
        <translation>— Purgar —</translation>
    </message>
    <message>
        <source>Delete</source>
        <translation>Eliminar</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cortar</translation>
    </message>
    <message>
        <source>Send to Back</source>
        <translation>Enviar al fondo</translation>
    </message>
    <message>
        <source>Send to Front</source>
        <translation type="vanished">Traer al frente</translation>
    </message>
    <message numerus="yes">
        <source>Printed %n sheet(s)</source>
        <translation>
            <numerusform>%n hoja impresa</numerusform>
            <numerusform>%n hojas impresas</numerusform>
        </translation>
    </message>
    <message>
        <source>That callout is already on this slide.</source>
        <translation>Esa llamada ya está en esta diapositiva.</translation>
    </message>
    <message>
        <source>Open a slide to place the callout.</source>
        <translation>Abra una diapositiva para colocar la llamada.</translation>
    </message>
    <message>
        <source>The callout could not be placed.</source>
        <translation>No se pudo colocar la llamada.</translation>
    </message>
    <message>
        <source>That callout is not in this case.</source>
        <translation>Esa llamada no está en este caso.</translation>
    </message>
    <message>
        <source>That flag is not in this case.</source>
        <translation>Ese hito no está en este caso.</translation>
    </message>
    <message>
        <source>That clip is not in this case.</source>
        <translation>Ese clip no está en este caso.</translation>
    </message>
    <message>
        <source>That clip has no video times yet — sync the transcript to play it.</source>
        <translation>Ese clip aún no tiene tiempos de vídeo: sincronice la transcripción para reproducirlo.</translation>
    </message>
    <message>
        <source>Snapshot saved: {name}</source>
        <translation>Instantánea guardada: {name}</translation>
    </message>
    <message>
        <source>The snapshot could not be saved. Check the folder in Preferences ▸ Screenshots.</source>
        <translation type="vanished">No se pudo guardar la instantánea. Compruebe la carpeta en Preferencias ▸ Capturas de pantalla.</translation>
    </message>
    <message>
        <source>A case cannot be saved over itself.</source>
        <translation>Un caso no se puede guardar sobre sí mismo.</translation>
    </message>
    <message>
        <source>Save the copy outside the open case&apos;s folder.</source>
        <translation>Guarde la copia fuera de la carpeta del caso abierto.</translation>
    </message>
    <message>
        <source>A folder of that name is already there: choose another name.</source>
        <translation>Ya hay una carpeta con ese nombre: elija otro nombre.</translation>
    </message>
    <message>
        <source>That folder cannot be written to.</source>
        <translation>No se puede escribir en esa carpeta.</translation>
    </message>
    <message>
        <source>The case could not be copied.</source>
        <translation>No se pudo copiar el caso.</translation>
    </message>
    <message>
        <source>Copying the case</source>
        <translation>Copiando el caso</translation>
    </message>
    <message>
        <source>Snapshots of a dragged selection are not available yet.</source>
        <translation type="vanished">Aún no se pueden hacer instantáneas de una selección arrastrada.</translation>
    </message>
    <message>
        <source>The screen could not be captured. Another application may be blocking screen capture.</source>
        <translation>No se pudo capturar la pantalla. Puede que otra aplicación esté bloqueando la captura de pantalla.</translation>
    </message>
    <message>
        <source>There is nothing on screen to capture there.</source>
        <translation>No hay nada en pantalla que capturar ahí.</translation>
    </message>
    <message>
        <source>Snapshot</source>
        <translation>Instantánea</translation>
    </message>
    <message>
        <source>The window closed before its snapshot was drawn.</source>
        <translation type="vanished">La ventana se cerró antes de dibujar su instantánea.</translation>
    </message>
    <message>
        <source>Load Layout</source>
        <translation>Cargar diseño</translation>
    </message>
    <message>
        <source>Save Layout</source>
        <translation>Guardar diseño</translation>
    </message>
    <message>
        <source>Slide</source>
        <translation>Diapositiva</translation>
    </message>
    <message>
        <source>Reset Layout</source>
        <translation>Restablecer diseño</translation>
    </message>
    <message>
        <source>Canvas Tools Palette</source>
        <translation>Paleta de herramientas del lienzo</translation>
    </message>
    <message>
        <source>Contextual Controls Palette</source>
        <translation>Paleta de controles contextuales</translation>
    </message>
    <message>
        <source>Color Palette</source>
        <translation>Paleta de colores</translation>
    </message>
    <message>
        <source>Flag Timeline Panel</source>
        <translation>Panel de cronología de hitos</translation>
    </message>
    <message>
        <source>Bates</source>
        <translation>Bates</translation>
    </message>
    <message>
        <source>Apply Bates</source>
        <translation>Aplicar Bates</translation>
    </message>
    <message>
        <source>Remove Bates</source>
        <translation>Quitar Bates</translation>
    </message>
    <message>
        <source>Reset Bates</source>
        <translation>Restablecer Bates</translation>
    </message>
    <message>
        <source>Batch Apply</source>
        <translation>Aplicar por lotes</translation>
    </message>
    <message>
        <source>Lock Bates</source>
        <translation>Bloquear Bates</translation>
    </message>
    <message>
        <source>Unlock Bates</source>
        <translation>Desbloquear Bates</translation>
    </message>
    <message>
        <source>Edit callout notes</source>
        <translation>Editar notas de la llamada</translation>
    </message>
    <message>
        <source>Hide Bates</source>
        <translation>Ocultar Bates</translation>
    </message>
    <message>
        <source>Bates Font</source>
        <translation>Fuente Bates</translation>
    </message>
    <message>
        <source>Bold Bates</source>
        <translation>Bates en negrita</translation>
    </message>
    <message>
        <source>Bates Settings</source>
        <translation>Configuración de Bates</translation>
    </message>
    <message>
        <source>Add Exhibit Sticker</source>
        <translation>Añadir etiqueta de prueba</translation>
    </message>
    <message>
        <source>Transcript linked and synced.</source>
        <translation>Transcripción vinculada y sincronizada.</translation>
    </message>
    <message>
        <source>Transcript linked, but no load file was found beside it — there is no page:line sync, so clips cover whole lines.</source>
        <translation>Transcripción vinculada, pero no se encontró ningún archivo de carga junto a ella: no hay sincronización página:línea, así que los clips abarcan líneas completas.</translation>
    </message>
    <message>
        <source>This designation has objections or rulings, so it stays. Remove them first.</source>
        <translation>Esta designación tiene objeciones o resoluciones, así que se mantiene. Elimínelas primero.</translation>
    </message>
    <message>
        <source>Designation filed: {range}</source>
        <translation>Designación registrada: {range}</translation>
    </message>
    <message>
        <source>That transcript is not in this case.</source>
        <translation>Esa transcripción no está en este caso.</translation>
    </message>
    <message>
        <source>Video Layers</source>
        <translation>Capas de vídeo</translation>
    </message>
    <message>
        <source>Other</source>
        <translation>Otro</translation>
    </message>
    <message>
        <source>Add marker</source>
        <translation>Añadir marcador</translation>
    </message>
    <message>
        <source>No map data for this area — install a map pack or zoom out</source>
        <translation>No hay datos de mapa para esta zona: instale un paquete de mapas o aleje la vista</translation>
    </message>
    <message>
        <source>No map data for this area — install a map pack</source>
        <translation>No hay datos de mapa para esta zona: instale un paquete de mapas</translation>
    </message>
    <message>
        <source>Transcript could not be read</source>
        <translation>No se pudo leer la transcripción</translation>
    </message>
    <message>
        <source>The transcript {name} could not be read.</source>
        <translation>No se pudo leer la transcripción {name}.</translation>
    </message>
    <message>
        <source>The transcript {name} is too large to read.</source>
        <translation>La transcripción {name} es demasiado grande para leerla.</translation>
    </message>
    <message>
        <source>The transcript {name} holds no numbered lines.</source>
        <translation>La transcripción {name} no contiene líneas numeradas.</translation>
    </message>
    <message>
        <source>Open a case to place a transcript.</source>
        <translation>Abra un caso para colocar una transcripción.</translation>
    </message>
    <message numerus="yes">
        <source>Make Designation Clip (%n lines)</source>
        <translation>
            <numerusform>Crear clip de designación (%n línea)</numerusform>
            <numerusform>Crear clip de designación (%n líneas)</numerusform>
        </translation>
    </message>
    <message>
        <source>Make Designation Clip</source>
        <translation>Crear clip de designación</translation>
    </message>
    <message>
        <source>Highlight</source>
        <translation>Resaltar</translation>
    </message>
    <message>
        <source>Highlight selection</source>
        <translation>Resaltar la selección</translation>
    </message>
    <message>
        <source>Paint Stroke</source>
        <translation>Trazo de pincel</translation>
    </message>
    <message>
        <source>Stroke width</source>
        <translation>Grosor del trazo</translation>
    </message>
    <message>
        <source>Line style</source>
        <translation>Estilo de línea</translation>
    </message>
    <message>
        <source>Arrow ends</source>
        <translation>Puntas de flecha</translation>
    </message>
    <message>
        <source>Change fill color</source>
        <translation>Cambiar el color de relleno</translation>
    </message>
    <message>
        <source>Change line color</source>
        <translation>Cambiar el color de línea</translation>
    </message>
    <message>
        <source>Change text color</source>
        <translation>Cambiar el color del texto</translation>
    </message>
    <message>
        <source>Highlight text</source>
        <translation>Resaltar texto</translation>
    </message>
    <message>
        <source>Remove highlight</source>
        <translation>Quitar resaltado</translation>
    </message>
    <message>
        <source>Edit text</source>
        <translation>Editar texto</translation>
    </message>
    <message>
        <source>Add Callout</source>
        <translation>Añadir llamada</translation>
    </message>
    <message>
        <source>Add Flag Timeline</source>
        <translation>Añadir cronología de hitos</translation>
    </message>
    <message>
        <source>Add %1</source>
        <translation>Añadir %1</translation>
    </message>
    <message>
        <source>Add Map</source>
        <translation>Añadir mapa</translation>
    </message>
    <message>
        <source>Path edited</source>
        <translation>Trazado editado</translation>
    </message>
    <message>
        <source>Path added</source>
        <translation>Trazado añadido</translation>
    </message>
    <message>
        <source>Add Text Box</source>
        <translation>Añadir cuadro de texto</translation>
    </message>
    <message>
        <source>Choose a case to export.</source>
        <translation>Elija un caso para exportar.</translation>
    </message>
    <message>
        <source>That case&apos;s project file could not be found.</source>
        <translation>No se encontró el archivo de proyecto de ese caso.</translation>
    </message>
    <message>
        <source>That folder does not hold a QuillHarbor case.</source>
        <translation>Esa carpeta no contiene un caso de QuillHarbor.</translation>
    </message>
    <message>
        <source>That case could not be read.</source>
        <translation>No se pudo leer ese caso.</translation>
    </message>
    <message>
        <source>The export view is not available.</source>
        <translation>La vista de exportación no está disponible.</translation>
    </message>
    <message>
        <source>An export is already running.</source>
        <translation>Ya hay una exportación en curso.</translation>
    </message>
    <message>
        <source>Choose a folder to save into.</source>
        <translation>Elija una carpeta de destino.</translation>
    </message>
    <message>
        <source>The destination is inside the case being exported. Choose a folder outside it.</source>
        <translation>El destino está dentro del caso que se exporta. Elija una carpeta fuera de él.</translation>
    </message>
    <message>
        <source>Each folder name must be a plain name, without slashes. Choose another name.</source>
        <translation>Cada nombre de carpeta debe ser un nombre simple, sin barras. Elija otro nombre.</translation>
    </message>
    <message>
        <source>Something was saved in that folder meanwhile. Click Export again to save beside it.</source>
        <translation>Mientras tanto se guardó algo en esa carpeta. Haga clic en Exportar de nuevo para guardar junto a ello.</translation>
    </message>
    <message>
        <source>The case being exported is inside the destination. Choose a different folder.</source>
        <translation>El caso que se exporta está dentro del destino. Elija otra carpeta.</translation>
    </message>
    <message>
        <source>The export could not start.</source>
        <translation>No se pudo iniciar la exportación.</translation>
    </message>
    <message>
        <source>Open a case to print.</source>
        <translation>Abra un caso para imprimir.</translation>
    </message>
    <message>
        <source>This canvas is empty.</source>
        <translation>Este lienzo está vacío.</translation>
    </message>
    <message>
        <source>No slides were selected.</source>
        <translation>No se seleccionó ninguna diapositiva.</translation>
    </message>
    <message>
        <source>The Print tab is not available.</source>
        <translation>La pestaña Imprimir no está disponible.</translation>
    </message>
    <message>
        <source>Those files cannot be printed.</source>
        <translation>Esos archivos no se pueden imprimir.</translation>
    </message>
    <message>
        <source>There is nothing to print.</source>
        <translation>No hay nada que imprimir.</translation>
    </message>
    <message>
        <source>Could not open the printer.</source>
        <translation>No se pudo abrir la impresora.</translation>
    </message>
    <message>
        <source>Choose where to print first.</source>
        <translation>Elija primero dónde imprimir.</translation>
    </message>
    <message>
        <source>The job could not be printed.</source>
        <translation>No se pudo imprimir el trabajo.</translation>
    </message>
    <message>
        <source>The preview is laid out for a different paper size. Rebuild it after changing the page setup.</source>
        <translation>La vista previa está maquetada para otro tamaño de papel. Vuelva a generarla después de cambiar la configuración de página.</translation>
    </message>
    <message>
        <source>Could not open the printer for writing.</source>
        <translation>No se pudo abrir la impresora para escribir.</translation>
    </message>
    <message>
        <source>This job has sources that are not canvas slides. Print it from the print preview.</source>
        <translation>Este trabajo tiene orígenes que no son diapositivas del lienzo. Imprímalo desde la vista previa de impresión.</translation>
    </message>
    <message>
        <source>A page of this job could not be drawn, so nothing was printed. Open the Print tab again.</source>
        <translation>No se pudo dibujar una página de este trabajo, así que no se imprimió nada. Vuelva a abrir la pestaña Imprimir.</translation>
    </message>
    <message>
        <source>Nothing reached the printer.</source>
        <translation>No llegó nada a la impresora.</translation>
    </message>
    <message>
        <source>Choose where to save printed PDFs</source>
        <translation>Elija dónde guardar los PDF impresos</translation>
    </message>
    <message>
        <source>Move slide</source>
        <translation>Mover diapositiva</translation>
    </message>
    <message>
        <source>Monitor {n}</source>
        <translation>Monitor {n}</translation>
    </message>
    <message>
        <source>QuillHarbor — Projector</source>
        <translation>QuillHarbor — Proyector</translation>
    </message>
    <message>
        <source>Link this transcript to its video before marking a clip.</source>
        <translation>Vincule esta transcripción a su vídeo antes de marcar un clip.</translation>
    </message>
    <message>
        <source>Select some testimony first, then mark the clip.</source>
        <translation>Seleccione primero parte del testimonio y después marque el clip.</translation>
    </message>
    <message>
        <source>That mark could not be made.</source>
        <translation>No se pudo hacer esa marca.</translation>
    </message>
    <message>
        <source>This deposition is not synced to its video, so the clip covers whole lines.</source>
        <translation>Esta declaración no está sincronizada con su vídeo, así que el clip abarca líneas completas.</translation>
    </message>
    <message>
        <source>The transcript text is not loaded, so the clip covers whole lines.</source>
        <translation>El texto de la transcripción no está cargado, así que el clip abarca líneas completas.</translation>
    </message>
    <message>
        <source>These lines have no timing of their own, so the clip covers whole lines.</source>
        <translation>Estas líneas no tienen tiempos propios, así que el clip abarca líneas completas.</translation>
    </message>
    <message>
        <source>The timing on these lines is estimated, not measured, so the clip covers whole lines. Sync a line here to trim inside it.</source>
        <translation>Los tiempos de estas líneas son estimados, no medidos, así que el clip abarca líneas completas. Sincronice aquí una línea para recortar dentro de ella.</translation>
    </message>
    <message>
        <source>The nearest synced line is {page}:{line}, {seconds}s away.</source>
        <translation>La línea sincronizada más cercana es {page}:{line}, a {seconds} s.</translation>
    </message>
    <message>
        <source>These lines have no measurable duration, so the clip covers whole lines.</source>
        <translation>Estas líneas no tienen una duración medible, así que el clip abarca líneas completas.</translation>
    </message>
    <message>
        <source>That selection could not be measured, so the clip covers whole lines.</source>
        <translation>No se pudo medir esa selección, así que el clip abarca líneas completas.</translation>
    </message>
    <message>
        <source>The clip covers whole lines.</source>
        <translation>El clip abarca líneas completas.</translation>
    </message>
    <message>
        <source>{name} could not be copied into the case ({reason}). Nothing was placed.</source>
        <translation>No se pudo copiar {name} en el caso ({reason}). No se colocó nada.</translation>
    </message>
    <message>
        <source>{name} could not be copied into the case ({reason}). The slide shows it from where it lies, outside the case folder.</source>
        <translation>No se pudo copiar {name} en el caso ({reason}). La diapositiva lo muestra desde donde está, fuera de la carpeta del caso.</translation>
    </message>
    <message>
        <source>{name} could not be copied into Exhibits ({reason}).</source>
        <translation>No se pudo copiar {name} en Pruebas ({reason}).</translation>
    </message>
    <message>
        <source>Replace object</source>
        <translation>Sustituir objeto</translation>
    </message>
    <message>
        <source>Crop picture</source>
        <translation>Recortar imagen</translation>
    </message>
    <message>
        <source>Crop page</source>
        <translation>Recortar página</translation>
    </message>
    <message>
        <source>The SVG picture {name} is too large: over 4 MB</source>
        <translation>La imagen SVG {name} es demasiado grande: supera los 4 MB</translation>
    </message>
    <message>
        <source>The SVG picture {name} could not be read</source>
        <translation>No se pudo leer la imagen SVG {name}</translation>
    </message>
    <message>
        <source>The SVG picture {name} refers to files or addresses outside it and was not placed</source>
        <translation>La imagen SVG {name} hace referencia a archivos o direcciones externos y no se colocó</translation>
    </message>
    <message>
        <source>The SVG picture {name} declares XML entities and was not placed</source>
        <translation>La imagen SVG {name} declara entidades XML y no se colocó</translation>
    </message>
    <message>
        <source>The SVG picture {name} is too complex to draw</source>
        <translation>La imagen SVG {name} es demasiado compleja para dibujarla</translation>
    </message>
    <message>
        <source>White removal is already running</source>
        <translation>La eliminación del blanco ya está en curso</translation>
    </message>
    <message>
        <source>Current Page</source>
        <translation>Página actual</translation>
    </message>
    <message>
        <source>Select a picture to make its white transparent</source>
        <translation>Seleccione una imagen para hacer transparente su blanco</translation>
    </message>
    <message>
        <source>The transparent page could not be saved beside its file</source>
        <translation>No se pudo guardar la página transparente junto a su archivo</translation>
    </message>
    <message>
        <source>The transparent picture could not be saved beside its file</source>
        <translation>No se pudo guardar la imagen transparente junto a su archivo</translation>
    </message>
    <message>
        <source>Remove white pixels</source>
        <translation>Quitar los píxeles blancos</translation>
    </message>
    <message>
        <source>Transparency Applied</source>
        <translation>Transparencia aplicada</translation>
    </message>
    <message>
        <source>No text was found in {name}</source>
        <translation>No se encontró texto en {name}</translation>
    </message>
    <message>
        <source>Make Searchable (OCR)</source>
        <translation>Hacer buscable (OCR)</translation>
    </message>
    <message>
        <source>Export PDF</source>
        <translation>Exportar PDF</translation>
    </message>
    <message>
        <source>Select a PDF page on the canvas to export.</source>
        <translation>Seleccione una página PDF en el lienzo para exportarla.</translation>
    </message>
    <message>
        <source>Export PDF with annotations</source>
        <translation>Exportar PDF con anotaciones</translation>
    </message>
    <message>
        <source>PDF Files (*.pdf)</source>
        <translation>Archivos PDF (*.pdf)</translation>
    </message>
    <message>
        <source>Export failed: {error}</source>
        <translation>La exportación falló: {error}</translation>
    </message>
    <message numerus="yes">
        <source>Exported %n annotation(s) as real PDF /Annots to:
{path}</source>
        <translation>
            <numerusform>Se exportó %n anotación como /Annots reales de PDF en:
{path}</numerusform>
            <numerusform>Se exportaron %n anotaciones como /Annots reales de PDF en:
{path}</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n text box(es) had mixed formatting, which a PDF text annotation cannot carry. Their words and box colour are exported; per-word colours, sizes and highlights are not.</source>
        <translation>
            <numerusform>%n cuadro de texto tenía formato mixto, que una anotación de texto PDF no puede conservar. Se exportan sus palabras y el color del cuadro; no los colores, tamaños ni resaltados de cada palabra.</numerusform>
            <numerusform>%n cuadros de texto tenían formato mixto, que una anotación de texto PDF no puede conservar. Se exportan sus palabras y el color del cuadro; no los colores, tamaños ni resaltados de cada palabra.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n character(s) cannot be drawn in the annotation&apos;s font and show as &quot;?&quot;; the annotation&apos;s text keeps them.</source>
        <translation>
            <numerusform>%n carácter no se puede dibujar con la fuente de la anotación y se muestra como &quot;?&quot;; el texto de la anotación lo conserva.</numerusform>
            <numerusform>%n caracteres no se pueden dibujar con la fuente de la anotación y se muestran como &quot;?&quot;; el texto de la anotación los conserva.</numerusform>
        </translation>
    </message>
    <message>
        <source>Lossless. The safe default for screen content and text.</source>
        <translation>Sin pérdida. La opción segura para contenido de pantalla y texto.</translation>
    </message>
    <message>
        <source>Much smaller, slightly lossy. Best for emailing a photograph-like capture.</source>
        <translation>Mucho más pequeño, con ligera pérdida. Ideal para enviar por correo una captura de tipo fotográfico.</translation>
    </message>
    <message>
        <source>Lossless and widely accepted by print shops and exhibit vendors.</source>
        <translation>Sin pérdida y ampliamente aceptado por imprentas y proveedores de pruebas.</translation>
    </message>
    <message>
        <source>Batch Apply Bates</source>
        <translation>Aplicar Bates por lotes</translation>
    </message>
    <message>
        <source>Remove All Bates</source>
        <translation>Quitar todos los Bates</translation>
    </message>
    <message>
        <source>Stamp Fill</source>
        <translation>Relleno del sello</translation>
    </message>
    <message>
        <source>Exhibit Sticker</source>
        <translation>Etiqueta de prueba</translation>
    </message>
    <message>
        <source>Forms</source>
        <translation>Formularios</translation>
    </message>
    <message>
        <source>Not yet available.</source>
        <translation>Aún no disponible.</translation>
    </message>
    <message>
        <source>Snip</source>
        <translation>Recortar</translation>
    </message>
    <message>
        <source>Cut from the transcript layer</source>
        <translation>Cortar de la capa de transcripción</translation>
    </message>
    <message>
        <source>Trim clip</source>
        <translation>Recortar clip</translation>
    </message>
    <message>
        <source>Move designation</source>
        <translation>Mover designación</translation>
    </message>
    <message>
        <source>Cut clip</source>
        <translation>Cortar clip</translation>
    </message>
    <message>
        <source>Move page boundary</source>
        <translation>Mover el límite de página</translation>
    </message>
    <message>
        <source>Reorder layers</source>
        <translation>Reordenar capas</translation>
    </message>
    <message>
        <source>Show layer</source>
        <translation>Mostrar capa</translation>
    </message>
    <message>
        <source>Hide layer</source>
        <translation>Ocultar capa</translation>
    </message>
    <message>
        <source>Rename layer</source>
        <translation>Cambiar el nombre de la capa</translation>
    </message>
    <message>
        <source>Exporting {name}</source>
        <translation>Exportando {name}</translation>
    </message>
    <message>
        <source>Exported {name}</source>
        <translation>Exportado {name}</translation>
    </message>
    <message>
        <source>{name} (export failed)</source>
        <translation>{name} (la exportación falló)</translation>
    </message>
    <message>
        <source>Copying {name}</source>
        <translation>Copiando {name}</translation>
    </message>
    <message>
        <source>Copy failed: {name}</source>
        <translation>Falló la copia: {name}</translation>
    </message>
    <message>
        <source>Copy failed: {name} ({reason})</source>
        <translation>Falló la copia: {name} ({reason})</translation>
    </message>
    <message>
        <source>Failed to import: </source>
        <translation>No se pudo importar: </translation>
    </message>
    <message>
        <source>Depo import failed: </source>
        <translation>Falló la importación de la declaración: </translation>
    </message>
    <message>
        <source>Open a case to link a transcript.</source>
        <translation>Abra un caso para vincular una transcripción.</translation>
    </message>
    <message>
        <source>The video source is no longer in this case.</source>
        <translation>El origen del vídeo ya no está en este caso.</translation>
    </message>
    <message>
        <source>{name} merged to project</source>
        <translation>{name} fusionado con el proyecto</translation>
    </message>
    <message>
        <source>Float/Dock</source>
        <translation>Flotar/Acoplar</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Add a compare canvas view</source>
        <translation>Añadir una vista de lienzo para comparar</translation>
    </message>
    <message>
        <source>Pop out canvas into its own window</source>
        <translation>Sacar el lienzo a su propia ventana</translation>
    </message>
    <message>
        <source>Dock canvas back into the window</source>
        <translation>Volver a acoplar el lienzo en la ventana</translation>
    </message>
    <message>
        <source>Canvas floating — click ⤡ to dock back</source>
        <translation>Lienzo flotante: haga clic en ⤡ para acoplarlo</translation>
    </message>
    <message>
        <source>Text</source>
        <translation>Texto</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Forma</translation>
    </message>
    <message>
        <source>PDF</source>
        <translation>PDF</translation>
    </message>
    <message>
        <source>Map</source>
        <translation>Mapa</translation>
    </message>
    <message>
        <source>Claude Code command:</source>
        <translation>Comando de Claude Code:</translation>
    </message>
    <message>
        <source>Claude Desktop config:</source>
        <translation>Configuración de Claude Desktop:</translation>
    </message>
    <message>
        <source>Regenerate token</source>
        <translation>Generar un token nuevo</translation>
    </message>
    <message>
        <source>MCP server: connected</source>
        <translation>Servidor MCP: conectado</translation>
    </message>
    <message>
        <source>MCP server: not running (enable with QH_MCP=1 and restart QuillHarbor)</source>
        <translation>Servidor MCP: no está en ejecución (actívelo con QH_MCP=1 y reinicie QuillHarbor)</translation>
    </message>
    <message>
        <source>A new token could not be written; the current token stays in use.</source>
        <translation>No se pudo escribir un token nuevo; se sigue usando el token actual.</translation>
    </message>
    <message>
        <source>Regenerating creates a new token immediately, but the running server keeps using the old token until QuillHarbor is restarted.</source>
        <translation>Al regenerarlo se crea un token nuevo de inmediato, pero el servidor en ejecución sigue usando el token anterior hasta que se reinicie QuillHarbor.</translation>
    </message>
    <message>
        <source>Depositions</source>
        <translation>Declaraciones</translation>
    </message>
    <message>
        <source>Exhibits</source>
        <translation>Pruebas</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Imágenes</translation>
    </message>
    <message>
        <source>Other video</source>
        <translation>Otros vídeos</translation>
    </message>
    <message>
        <source>Loose transcripts</source>
        <translation>Transcripciones sueltas</translation>
    </message>
    <message>
        <source>Unsorted files</source>
        <translation>Archivos sin clasificar</translation>
    </message>
    <message>
        <source>Designations</source>
        <translation>Designaciones</translation>
    </message>
    <message>
        <source>Reports</source>
        <translation>Informes</translation>
    </message>
    <message>
        <source>Slides</source>
        <translation>Diapositivas</translation>
    </message>
    <message>
        <source>EXPORT CASE</source>
        <translation>EXPORTAR CASO</translation>
    </message>
    <message>
        <source>Save to</source>
        <translation>Guardar en</translation>
    </message>
    <message>
        <source>Choose a folder…</source>
        <translation>Elegir una carpeta…</translation>
    </message>
    <message>
        <source>Click to change where the export is saved</source>
        <translation>Haga clic para cambiar dónde se guarda la exportación</translation>
    </message>
    <message>
        <source>folder name</source>
        <translation>nombre de la carpeta</translation>
    </message>
    <message>
        <source>Save as default layout</source>
        <translation>Guardar como diseño predeterminado</translation>
    </message>
    <message>
        <source>Start every future export from these folders and ticks</source>
        <translation>Empezar todas las exportaciones futuras con estas carpetas y casillas</translation>
    </message>
    <message>
        <source>Saved as the default layout.</source>
        <translation>Guardado como diseño predeterminado.</translation>
    </message>
    <message>
        <source>That could not be saved as the default.</source>
        <translation>No se pudo guardar como predeterminado.</translation>
    </message>
    <message>
        <source>Open this case to include its slides.</source>
        <translation>Abra este caso para incluir sus diapositivas.</translation>
    </message>
    <message>
        <source>This export · {size}</source>
        <translation>Esta exportación · {size}</translation>
    </message>
    <message>
        <source>Choose a case and a folder to save into.</source>
        <translation>Elija un caso y una carpeta de destino.</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s)</source>
        <translation>
            <numerusform>%n archivo</numerusform>
            <numerusform>%n archivos</numerusform>
        </translation>
    </message>
    <message>
        <source>nothing to export</source>
        <translation>nada que exportar</translation>
    </message>
    <message numerus="yes">
        <source>%n not included</source>
        <translation>
            <numerusform>%n no incluido</numerusform>
            <numerusform>%n no incluidos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n missing from the case</source>
        <translation>
            <numerusform>%n falta en el caso</numerusform>
            <numerusform>%n faltan en el caso</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>%n still importing</source>
        <translation>
            <numerusform>%n aún se importa</numerusform>
            <numerusform>%n aún se importan</numerusform>
        </translation>
    </message>
    <message>
        <source>Nothing is selected to export.</source>
        <translation>No hay nada seleccionado para exportar.</translation>
    </message>
    <message>
        <source>None of this case&apos;s files are available yet.</source>
        <translation>Ninguno de los archivos de este caso está disponible todavía.</translation>
    </message>
    <message>
        <source>This case has no files to export.</source>
        <translation>Este caso no tiene archivos para exportar.</translation>
    </message>
    <message>
        <source>A previous export is already there. This one will be saved as {folder}.</source>
        <translation>Ya existe una exportación anterior. Esta se guardará como {folder}.</translation>
    </message>
    <message>
        <source>There may not be enough space on that drive.</source>
        <translation>Puede que no haya espacio suficiente en esa unidad.</translation>
    </message>
    <message>
        <source>Choose a folder to save the export into</source>
        <translation>Elija una carpeta donde guardar la exportación</translation>
    </message>
    <message>
        <source>Preparing to export…</source>
        <translation>Preparando la exportación…</translation>
    </message>
    <message>
        <source>Exporting {done} of {total} — {name}</source>
        <translation>Exportando {done} de {total} — {name}</translation>
    </message>
    <message>
        <source>{name} — {reason}</source>
        <translation>{name} — {reason}</translation>
    </message>
    <message>
        <source>and {n} more</source>
        <translation>y {n} más</translation>
    </message>
    <message>
        <source>Not imported:</source>
        <translation>No importados:</translation>
    </message>
    <message>
        <source>Pick a color from anywhere on screen</source>
        <translation>Tomar un color de cualquier punto de la pantalla</translation>
    </message>
    <message>
        <source>Swap fill and line colors</source>
        <translation>Intercambiar los colores de relleno y de línea</translation>
    </message>
    <message>
        <source>Remove Color</source>
        <translation>Quitar color</translation>
    </message>
    <message>
        <source>Alpha</source>
        <translation>Alfa</translation>
    </message>
    <message>
        <source>QuillHarbor recovered from a crash. Send a diagnostic report?</source>
        <translation>QuillHarbor se recuperó de un cierre inesperado. ¿Enviar un informe de diagnóstico?</translation>
    </message>
    <message>
        <source>Review &amp; Send</source>
        <translation>Revisar y enviar</translation>
    </message>
    <message>
        <source>Not now</source>
        <translation>Ahora no</translation>
    </message>
    <message>
        <source>Change preferences</source>
        <translation>Cambiar preferencias</translation>
    </message>
    <message>
        <source>Send crash report</source>
        <translation>Enviar informe de fallo</translation>
    </message>
    <message>
        <source>We take crashes Very Seriously. Please send us the log so that you never have to see this crash again! Nothing is sent unless you click Send, and case files are never included.</source>
        <translation>Nos tomamos los fallos muy en serio. Envíenos el registro para que no vuelva a ver este fallo. No se envía nada a menos que haga clic en Enviar, y nunca se incluyen archivos del caso.</translation>
    </message>
    <message>
        <source>View report contents</source>
        <translation>Ver el contenido del informe</translation>
    </message>
    <message>
        <source>Email (optional, for follow-up):</source>
        <translation>Correo electrónico (opcional, para el seguimiento):</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Don&apos;t Send</source>
        <translation>No enviar</translation>
    </message>
    <message>
        <source>Download</source>
        <translation>Descargar</translation>
    </message>
    <message>
        <source>QuillHarbor {version} is available — {link}</source>
        <translation>QuillHarbor {version} está disponible — {link}</translation>
    </message>
    <message>
        <source>Overall, how do you like QuillHarbor?</source>
        <translation>En general, ¿qué le parece QuillHarbor?</translation>
    </message>
    <message>
        <source>How is the canvas to work with?</source>
        <translation>¿Qué tal es trabajar con el lienzo?</translation>
    </message>
    <message>
        <source>How is syncing video to a transcript?</source>
        <translation>¿Qué tal es sincronizar el vídeo con una transcripción?</translation>
    </message>
    <message>
        <source>How is working with exhibits and documents?</source>
        <translation>¿Qué tal es trabajar con pruebas y documentos?</translation>
    </message>
    <message>
        <source>How does it hold up on the day, in the room?</source>
        <translation>¿Cómo responde el día del juicio, en la sala?</translation>
    </message>
    <message>
        <source>What would make it better?</source>
        <translation>¿Qué lo mejoraría?</translation>
    </message>
    <message>
        <source>What gets in your way?</source>
        <translation>¿Qué le estorba?</translation>
    </message>
    <message>
        <source>Where does it fall short?</source>
        <translation>¿En qué se queda corto?</translation>
    </message>
    <message>
        <source>What is missing?</source>
        <translation>¿Qué falta?</translation>
    </message>
    <message>
        <source>What worried you?</source>
        <translation>¿Qué le preocupó?</translation>
    </message>
    <message>
        <source>How are we doing?</source>
        <translation>¿Qué tal lo estamos haciendo?</translation>
    </message>
    <message>
        <source>Submit</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Tell us more…</source>
        <translation>Cuéntenos más…</translation>
    </message>
    <message>
        <source>{used} / {total}</source>
        <translation>{used} / {total}</translation>
    </message>
    <message>
        <source>Document</source>
        <translation>Documento</translation>
    </message>
    <message>
        <source>Content</source>
        <translation>Contenido</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Captura de pantalla</translation>
    </message>
    <message>
        <source>Pen</source>
        <translation>Bolígrafo</translation>
    </message>
    <message>
        <source>Arrow</source>
        <translation>Flecha</translation>
    </message>
    <message>
        <source>Box</source>
        <translation>Recuadro</translation>
    </message>
    <message>
        <source>Redact</source>
        <translation>Testar</translation>
    </message>
    <message>
        <source>Cover something permanently. This cannot be undone after you press Done.</source>
        <translation>Cubre algo de forma permanente. No se puede deshacer después de pulsar Listo.</translation>
    </message>
    <message>
        <source>This screenshot is from a previous case.</source>
        <translation>Esta captura de pantalla es de un caso anterior.</translation>
    </message>
    <message>
        <source>Done</source>
        <translation>Listo</translation>
    </message>
    <message>
        <source>Screenshots ({n}/{total})</source>
        <translation>Capturas de pantalla ({n}/{total})</translation>
    </message>
    <message>
        <source>From a previous case</source>
        <translation>De un caso anterior</translation>
    </message>
    <message>
        <source>Click to preview</source>
        <translation>Haga clic para previsualizar</translation>
    </message>
    <message>
        <source>Remove this screenshot</source>
        <translation>Quitar esta captura de pantalla</translation>
    </message>
    <message>
        <source>Previous case</source>
        <translation>Caso anterior</translation>
    </message>
    <message>
        <source>Add a screenshot of the application</source>
        <translation>Añadir una captura de pantalla de la aplicación</translation>
    </message>
    <message>
        <source>Add a screenshot</source>
        <translation>Añadir una captura de pantalla</translation>
    </message>
    <message>
        <source>Remove the last screenshot</source>
        <translation>Quitar la última captura de pantalla</translation>
    </message>
    <message>
        <source>Remove a screenshot</source>
        <translation>Quitar una captura de pantalla</translation>
    </message>
    <message>
        <source>Replace</source>
        <translation>Sustituir</translation>
    </message>
    <message>
        <source>Numbering</source>
        <translation>Numeración</translation>
    </message>
    <message>
        <source>Insert</source>
        <translation>Insertar</translation>
    </message>
    <message>
        <source>Case</source>
        <translation>Caso</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Fecha</translation>
    </message>
    <message>
        <source>Strip</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>not allowed in a file name</source>
        <translation>no permitido en un nombre de archivo</translation>
    </message>
    <message>
        <source>empty name</source>
        <translation>nombre vacío</translation>
    </message>
    <message>
        <source>two files would get this name</source>
        <translation>dos archivos recibirían este nombre</translation>
    </message>
    <message>
        <source>name already taken</source>
        <translation>nombre ya en uso</translation>
    </message>
    <message>
        <source>Find:</source>
        <translation>Buscar:</translation>
    </message>
    <message>
        <source>With:</source>
        <translation>Con:</translation>
    </message>
    <message>
        <source>Mode:</source>
        <translation>Modo:</translation>
    </message>
    <message>
        <source>at:</source>
        <translation>en:</translation>
    </message>
    <message>
        <source>Start:</source>
        <translation>Inicio:</translation>
    </message>
    <message>
        <source>Inc:</source>
        <translation>Incr.:</translation>
    </message>
    <message>
        <source>Pad:</source>
        <translation>Relleno:</translation>
    </message>
    <message>
        <source>Sep:</source>
        <translation>Sep.:</translation>
    </message>
    <message>
        <source>Break:</source>
        <translation>Corte:</translation>
    </message>
    <message>
        <source>Text:</source>
        <translation>Texto:</translation>
    </message>
    <message>
        <source>0 = start</source>
        <translation>0 = inicio</translation>
    </message>
    <message>
        <source>Count:</source>
        <translation>Cantidad:</translation>
    </message>
    <message>
        <source>Format:</source>
        <translation>Formato:</translation>
    </message>
    <message>
        <source>Pos:</source>
        <translation>Pos.:</translation>
    </message>
    <message>
        <source>whitespace</source>
        <translation>espacios en blanco</translation>
    </message>
    <message>
        <source>Chars:</source>
        <translation>Caracteres:</translation>
    </message>
    <message>
        <source>+ ADD</source>
        <translation>+ AÑADIR</translation>
    </message>
    <message>
        <source>Add selected rename action</source>
        <translation>Añadir la acción de cambio de nombre seleccionada</translation>
    </message>
    <message>
        <source>When off, Find matches regardless of capitalisation</source>
        <translation>Si está desactivado, Buscar no distingue mayúsculas de minúsculas</translation>
    </message>
    <message>
        <source>Rename ▶</source>
        <translation>Renombrar ▶</translation>
    </message>
    <message>
        <source>Case sensitive:</source>
        <translation>Distinguir mayúsculas:</translation>
    </message>
    <message>
        <source>Preview:</source>
        <translation>Vista previa:</translation>
    </message>
    <message>
        <source>Current Name</source>
        <translation>Nombre actual</translation>
    </message>
    <message>
        <source>New Name</source>
        <translation>Nombre nuevo</translation>
    </message>
    <message>
        <source>Added {action_type}</source>
        <translation>Añadido {action_type}</translation>
    </message>
    <message>
        <source>Action</source>
        <translation>Acción</translation>
    </message>
    <message>
        <source>Deleted {action_type}</source>
        <translation>Eliminado {action_type}</translation>
    </message>
    <message>
        <source>Not renamed, the case refers to them: {names}</source>
        <translation>No se renombraron porque el caso hace referencia a ellos: {names}</translation>
    </message>
    <message numerus="yes">
        <source>%n files ({summary})</source>
        <translation>
            <numerusform>%n archivo ({summary})</numerusform>
            <numerusform>%n archivos ({summary})</numerusform>
        </translation>
    </message>
    <message>
        <source>The open case&apos;s own database files were left out.</source>
        <translation>Se omitieron los propios archivos de base de datos del caso abierto.</translation>
    </message>
    <message>
        <source>No files selected</source>
        <translation>No hay archivos seleccionados</translation>
    </message>
    <message>
        <source>File</source>
        <translation>Archivo</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Tipo</translation>
    </message>
    <message>
        <source>Size</source>
        <translation>Tamaño</translation>
    </message>
    <message>
        <source>Status</source>
        <translation>Estado</translation>
    </message>
    <message>
        <source>Run</source>
        <translation>Ejecutar</translation>
    </message>
    <message numerus="yes">
        <source>%n file · {size}</source>
        <translation>
            <numerusform>%n archivo · {size}</numerusform>
            <numerusform>%n archivos · {size}</numerusform>
        </translation>
    </message>
    <message>
        <source>The operation could not start.</source>
        <translation>No se pudo iniciar la operación.</translation>
    </message>
    <message>
        <source>Deep scrub (removes comments, tracked changes, annotations, attachments)</source>
        <translation>Limpieza profunda (quita comentarios, control de cambios, anotaciones y adjuntos)</translation>
    </message>
    <message>
        <source>Keep original backup (.orig)</source>
        <translation>Conservar una copia del original (.orig)</translation>
    </message>
    <message>
        <source>Scrub Metadata</source>
        <translation>Limpiar metadatos</translation>
    </message>
    <message>
        <source>Removes image EXIF and PDF author/title/XMP metadata. Content is preserved.</source>
        <translation>Quita los metadatos EXIF de las imágenes y el autor, el título y los XMP de los PDF. El contenido se conserva.</translation>
    </message>
    <message>
        <source>skipped: {msg}</source>
        <translation>omitido: {msg}</translation>
    </message>
    <message numerus="yes">
        <source>Scrubbed %n file</source>
        <translation>
            <numerusform>Se limpió %n archivo</numerusform>
            <numerusform>Se limpiaron %n archivos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>, %n skipped</source>
        <translation>
            <numerusform>, %n omitido</numerusform>
            <numerusform>, %n omitidos</numerusform>
        </translation>
    </message>
    <message>
        <source>cannot inspect: {msg}</source>
        <translation>no se puede inspeccionar: {msg}</translation>
    </message>
    <message>
        <source>contains: {items}</source>
        <translation>contiene: {items}</translation>
    </message>
    <message>
        <source>no metadata</source>
        <translation>sin metadatos</translation>
    </message>
    <message>
        <source>metadata present</source>
        <translation>con metadatos</translation>
    </message>
    <message>
        <source>Passes:</source>
        <translation>Pasadas:</translation>
    </message>
    <message>
        <source>Final zero pass</source>
        <translation>Pasada final de ceros</translation>
    </message>
    <message>
        <source>Recycle Bin: —</source>
        <translation>Papelera de reciclaje: —</translation>
    </message>
    <message>
        <source>Secure-Empty</source>
        <translation>Vaciado seguro</translation>
    </message>
    <message>
        <source>Shred &amp; Delete</source>
        <translation>Destruir y eliminar</translation>
    </message>
    <message>
        <source>Best-effort overwrite. On SSDs and copy-on-write drives the original blocks may survive; this is not a forensic guarantee.</source>
        <translation>Sobrescritura con el mejor esfuerzo. En unidades SSD y de copia en escritura los bloques originales pueden sobrevivir; no es una garantía forense.</translation>
    </message>
    <message>
        <source>error: {err}</source>
        <translation>error: {err}</translation>
    </message>
    <message numerus="yes">
        <source>Shredded %n file</source>
        <translation>
            <numerusform>Se destruyó %n archivo</numerusform>
            <numerusform>Se destruyeron %n archivos</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Recycle Bin: %n item · {size}</source>
        <translation>
            <numerusform>Papelera de reciclaje: %n elemento · {size}</numerusform>
            <numerusform>Papelera de reciclaje: %n elementos · {size}</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Recycle Bin (%n item)</source>
        <translation>
            <numerusform>Papelera de reciclaje (%n elemento)</numerusform>
            <numerusform>Papelera de reciclaje (%n elementos)</numerusform>
        </translation>
    </message>
    <message>
        <source>Confirm Shred</source>
        <translation>Confirmar la destrucción</translation>
    </message>
    <message>
        <source>Are you sure you want to permanently delete this?</source>
        <translation>¿Seguro que desea eliminar esto de forma permanente?</translation>
    </message>
    <message>
        <source>Confirm</source>
        <translation>Confirmar</translation>
    </message>
    <message>
        <source>Confirm permanent shred</source>
        <translation>Confirmar la destrucción permanente</translation>
    </message>
    <message>
        <source>Background…</source>
        <translation>Fondo…</translation>
    </message>
    <message>
        <source>Focus-mode background colour</source>
        <translation>Color de fondo del modo de enfoque</translation>
    </message>
    <message>
        <source>Grid</source>
        <translation>Cuadrícula</translation>
    </message>
    <message>
        <source>Show a grid on the editor backdrop</source>
        <translation>Mostrar una cuadrícula en el fondo del editor</translation>
    </message>
    <message>
        <source>Flags</source>
        <translation>Hitos</translation>
    </message>
    <message>
        <source>When:</source>
        <translation>Cuándo:</translation>
    </message>
    <message>
        <source>Edit the selected flag&apos;s date and time</source>
        <translation>Editar la fecha y la hora del hito seleccionado</translation>
    </message>
    <message>
        <source>(unnamed flag)</source>
        <translation>(hito sin nombre)</translation>
    </message>
    <message>
        <source>⬅  Exit Flag Timeline</source>
        <translation>⬅  Salir de la cronología de hitos</translation>
    </message>
    <message>
        <source>Leave full-screen and return to the canvas</source>
        <translation>Salir de la pantalla completa y volver al lienzo</translation>
    </message>
    <message>
        <source>Flag Types</source>
        <translation>Tipos de hito</translation>
    </message>
    <message>
        <source>Remove</source>
        <translation>Quitar</translation>
    </message>
    <message>
        <source>Groups</source>
        <translation>Grupos</translation>
    </message>
    <message>
        <source>Tick a group to show its flags; untick to hide</source>
        <translation>Marque un grupo para mostrar sus hitos; desmárquelo para ocultarlos</translation>
    </message>
    <message>
        <source>Add</source>
        <translation>Añadir</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Renombrar</translation>
    </message>
    <message>
        <source>Colour</source>
        <translation>Color</translation>
    </message>
    <message>
        <source>Swimlanes (rows by group)</source>
        <translation>Carriles (filas por grupo)</translation>
    </message>
    <message>
        <source>Arrange flags into one row per group</source>
        <translation>Organizar los hitos en una fila por grupo</translation>
    </message>
    <message>
        <source>Insert Legend</source>
        <translation>Insertar leyenda</translation>
    </message>
    <message>
        <source>Add a movable legend of these groups to the canvas</source>
        <translation>Añadir al lienzo una leyenda móvil de estos grupos</translation>
    </message>
    <message>
        <source>New group</source>
        <translation>Grupo nuevo</translation>
    </message>
    <message>
        <source>Group name:</source>
        <translation>Nombre del grupo:</translation>
    </message>
    <message>
        <source>Rename group</source>
        <translation>Renombrar grupo</translation>
    </message>
    <message>
        <source>Group colour</source>
        <translation>Color del grupo</translation>
    </message>
    <message>
        <source>Place a {label} flag</source>
        <translation>Colocar un hito {label}</translation>
    </message>
    <message>
        <source>Event Flag Timeline</source>
        <translation>Cronología de hitos de eventos</translation>
    </message>
    <message>
        <source>Lock:</source>
        <translation>Bloquear:</translation>
    </message>
    <message>
        <source>Hide:</source>
        <translation>Ocultar:</translation>
    </message>
    <message>
        <source>Exhibit</source>
        <translation>Prueba</translation>
    </message>
    <message>
        <source>Show Form Fields</source>
        <translation>Mostrar campos de formulario</translation>
    </message>
    <message>
        <source>Page {cur} / {total}</source>
        <translation>Página {cur} / {total}</translation>
    </message>
    <message>
        <source>Annotations:</source>
        <translation>Anotaciones:</translation>
    </message>
    <message>
        <source>All Pages</source>
        <translation>Todas las páginas</translation>
    </message>
    <message>
        <source>Images have no form fields.</source>
        <translation>Las imágenes no tienen campos de formulario.</translation>
    </message>
    <message>
        <source>Native:</source>
        <translation>Nativo:</translation>
    </message>
    <message>
        <source>Exit Focus Mode</source>
        <translation>Salir del modo de enfoque</translation>
    </message>
    <message>
        <source>Search document</source>
        <translation>Buscar en el documento</translation>
    </message>
    <message>
        <source>Reading...</source>
        <translation>Leyendo...</translation>
    </message>
    <message>
        <source>No results</source>
        <translation>Sin resultados</translation>
    </message>
    <message>
        <source>Bold</source>
        <translation>Negrita</translation>
    </message>
    <message>
        <source>Italic</source>
        <translation>Cursiva</translation>
    </message>
    <message>
        <source>Underline</source>
        <translation>Subrayado</translation>
    </message>
    <message>
        <source>Strike-through</source>
        <translation>Tachado</translation>
    </message>
    <message>
        <source>Align Left</source>
        <translation>Alinear a la izquierda</translation>
    </message>
    <message>
        <source>Align Center</source>
        <translation>Centrar</translation>
    </message>
    <message>
        <source>Align Right</source>
        <translation>Alinear a la derecha</translation>
    </message>
    <message>
        <source>Screenshot Selection</source>
        <translation>Capturar la selección</translation>
    </message>
    <message>
        <source>Screenshot Window</source>
        <translation>Capturar la ventana</translation>
    </message>
    <message>
        <source>Screenshot Full Screen</source>
        <translation>Capturar la pantalla completa</translation>
    </message>
    <message>
        <source>New Presentation Project</source>
        <translation>Nuevo proyecto de presentación</translation>
    </message>
    <message>
        <source>Open Presentation Project</source>
        <translation>Abrir proyecto de presentación</translation>
    </message>
    <message>
        <source>Recent Presentation</source>
        <translation>Presentación reciente</translation>
    </message>
    <message>
        <source>Save Presentation</source>
        <translation>Guardar presentación</translation>
    </message>
    <message>
        <source>Save Presentation As...</source>
        <translation>Guardar presentación como...</translation>
    </message>
    <message>
        <source>Save Case As</source>
        <translation>Guardar caso como</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Salir</translation>
    </message>
    <message>
        <source>Edit</source>
        <translation>Edición</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>Configuración</translation>
    </message>
    <message>
        <source>Preferences…</source>
        <translation>Preferencias…</translation>
    </message>
    <message>
        <source>Feedback…</source>
        <translation>Comentarios…</translation>
    </message>
    <message>
        <source>About QuillHarbor</source>
        <translation>Acerca de QuillHarbor</translation>
    </message>
    <message>
        <source>No recent projects</source>
        <translation>No hay proyectos recientes</translation>
    </message>
    <message>
        <source>Dark Mode</source>
        <translation>Modo oscuro</translation>
    </message>
    <message>
        <source>Light Mode</source>
        <translation>Modo claro</translation>
    </message>
    <message>
        <source>Default</source>
        <translation>Predeterminado</translation>
    </message>
    <message>
        <source>Selection</source>
        <translation>Selección</translation>
    </message>
    <message>
        <source>Drag a selection to snapshot</source>
        <translation>Arrastre una selección para la instantánea</translation>
    </message>
    <message>
        <source>Window</source>
        <translation>Ventana</translation>
    </message>
    <message>
        <source>Snapshot the window you are working in</source>
        <translation>Instantánea de la ventana en la que trabaja</translation>
    </message>
    <message>
        <source>Full Screen</source>
        <translation>Pantalla completa</translation>
    </message>
    <message>
        <source>Snapshot the whole screen</source>
        <translation>Instantánea de toda la pantalla</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menú</translation>
    </message>
    <message>
        <source>Reveal in Finder</source>
        <translation>Mostrar en el Finder</translation>
    </message>
    <message>
        <source>Show in Explorer</source>
        <translation>Mostrar en el Explorador</translation>
    </message>
    <message>
        <source>Show in Files</source>
        <translation>Mostrar en Archivos</translation>
    </message>
    <message>
        <source>Choose what to snapshot</source>
        <translation>Elegir qué capturar</translation>
    </message>
    <message>
        <source>Snapshot settings</source>
        <translation>Configuración de instantáneas</translation>
    </message>
    <message>
        <source>Hard Round</source>
        <translation>Redondo duro</translation>
    </message>
    <message>
        <source>Soft Round</source>
        <translation>Redondo suave</translation>
    </message>
    <message>
        <source>Flat Brush</source>
        <translation>Pincel plano</translation>
    </message>
    <message>
        <source>Calligraphy</source>
        <translation>Caligrafía</translation>
    </message>
    <message>
        <source>Size:</source>
        <translation>Tamaño:</translation>
    </message>
    <message>
        <source>The timeline takes slides only: drop files on the canvas to add them.</source>
        <translation>La línea de tiempo solo admite diapositivas: suelte los archivos en el lienzo para añadirlos.</translation>
    </message>
    <message>
        <source>United States</source>
        <translation>Estados Unidos</translation>
    </message>
    <message>
        <source>Canada</source>
        <translation>Canadá</translation>
    </message>
    <message>
        <source>Mexico</source>
        <translation>México</translation>
    </message>
    <message>
        <source>Philippines</source>
        <translation>Filipinas</translation>
    </message>
    <message>
        <source>Chile</source>
        <translation>Chile</translation>
    </message>
    <message>
        <source>Colombia</source>
        <translation>Colombia</translation>
    </message>
    <message>
        <source>United Kingdom</source>
        <translation>Reino Unido</translation>
    </message>
    <message>
        <source>Ireland</source>
        <translation>Irlanda</translation>
    </message>
    <message>
        <source>Australia</source>
        <translation>Australia</translation>
    </message>
    <message>
        <source>New Zealand</source>
        <translation>Nueva Zelanda</translation>
    </message>
    <message>
        <source>Germany</source>
        <translation>Alemania</translation>
    </message>
    <message>
        <source>France</source>
        <translation>Francia</translation>
    </message>
    <message>
        <source>Spain</source>
        <translation>España</translation>
    </message>
    <message>
        <source>Italy</source>
        <translation>Italia</translation>
    </message>
    <message>
        <source>Netherlands</source>
        <translation>Países Bajos</translation>
    </message>
    <message>
        <source>Sweden</source>
        <translation>Suecia</translation>
    </message>
    <message>
        <source>South Africa</source>
        <translation>Sudáfrica</translation>
    </message>
    <message>
        <source>India</source>
        <translation>India</translation>
    </message>
    <message>
        <source>Singapore</source>
        <translation>Singapur</translation>
    </message>
    <message>
        <source>Hong Kong</source>
        <translation>Hong Kong</translation>
    </message>
    <message>
        <source>Japan</source>
        <translation>Japón</translation>
    </message>
    <message>
        <source>Brazil</source>
        <translation>Brasil</translation>
    </message>
    <message>
        <source>European Union courts</source>
        <translation>Tribunales de la Unión Europea</translation>
    </message>
    <message>
        <source>U.S. Supreme Court (booklet)</source>
        <translation>Tribunal Supremo de EE. UU. (cuadernillo)</translation>
    </message>
    <message>
        <source>Previous sheet</source>
        <translation>Hoja anterior</translation>
    </message>
    <message>
        <source>Go to sheet</source>
        <translation>Ir a la hoja</translation>
    </message>
    <message>
        <source>Next sheet</source>
        <translation>Hoja siguiente</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Alejar</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Acercar</translation>
    </message>
    <message>
        <source>Fit page</source>
        <translation>Ajustar página</translation>
    </message>
    <message>
        <source>Show the whole sheet</source>
        <translation>Mostrar la hoja entera</translation>
    </message>
    <message>
        <source>Fit width</source>
        <translation>Ajustar al ancho</translation>
    </message>
    <message>
        <source>of {total}</source>
        <translation>de {total}</translation>
    </message>
    <message>
        <source>Header</source>
        <translation>Encabezado</translation>
    </message>
    <message>
        <source>Footer</source>
        <translation>Pie de página</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notas</translation>
    </message>
    <message>
        <source>Annotations</source>
        <translation>Anotaciones</translation>
    </message>
    <message>
        <source>Bates numbers</source>
        <translation>Números Bates</translation>
    </message>
    <message>
        <source>Exhibit stickers</source>
        <translation>Etiquetas de pruebas</translation>
    </message>
    <message>
        <source>Destination</source>
        <translation>Destino</translation>
    </message>
    <message>
        <source>Print to PDF</source>
        <translation>Imprimir a PDF</translation>
    </message>
    <message>
        <source>Not set</source>
        <translation>Sin definir</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>Cambiar</translation>
    </message>
    <message>
        <source>Portrait</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Landscape</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Copies</source>
        <translation>Copias</translation>
    </message>
    <message>
        <source>Single-sided</source>
        <translation>Una cara</translation>
    </message>
    <message>
        <source>Both sides, long edge</source>
        <translation>Doble cara, borde largo</translation>
    </message>
    <message>
        <source>Both sides, short edge</source>
        <translation>Doble cara, borde corto</translation>
    </message>
    <message>
        <source>Grayscale</source>
        <translation>Escala de grises</translation>
    </message>
    <message>
        <source>Clean Copy</source>
        <translation>Copia limpia</translation>
    </message>
    <message>
        <source>Markup, typed text and notes off. Bates numbers and exhibit stickers stay — they identify the page.</source>
        <translation>Sin marcas, texto escrito ni notas. Los números Bates y las etiquetas de pruebas se mantienen: identifican la página.</translation>
    </message>
    <message>
        <source>Pages</source>
        <translation>Páginas</translation>
    </message>
    <message>
        <source>All</source>
        <translation>Todas</translation>
    </message>
    <message>
        <source>Which pages to print, for example 1-5, 8, 11-13. Empty prints them all.</source>
        <translation>Qué páginas imprimir, por ejemplo 1-5, 8, 11-13. Si está vacío se imprimen todas.</translation>
    </message>
    <message>
        <source>Print all pages</source>
        <translation>Imprimir todas las páginas</translation>
    </message>
    <message>
        <source>Put back every page you unchecked.</source>
        <translation>Volver a incluir todas las páginas desmarcadas.</translation>
    </message>
    <message numerus="yes">
        <source>%n page(s) will not print</source>
        <translation>
            <numerusform>%n página no se imprimirá</numerusform>
            <numerusform>%n páginas no se imprimirán</numerusform>
        </translation>
    </message>
    <message>
        <source>None</source>
        <translation>Ninguna</translation>
    </message>
    <message>
        <source>Every page is unchecked.</source>
        <translation>Todas las páginas están desmarcadas.</translation>
    </message>
    <message numerus="yes">
        <source>%n sheet(s)</source>
        <translation>
            <numerusform>%n hoja</numerusform>
            <numerusform>%n hojas</numerusform>
        </translation>
    </message>
    <message>
        <source>Play the slideshow on this monitor</source>
        <translation>Reproducir la presentación en este monitor</translation>
    </message>
    <message>
        <source>Stop the slideshow (back to the first slide)</source>
        <translation>Detener la presentación (volver a la primera diapositiva)</translation>
    </message>
    <message>
        <source>Live — send output to the projector (F5)</source>
        <translation>En directo: enviar la salida al proyector (F5)</translation>
    </message>
    <message>
        <source>Blank the courtroom display (blackout) — toggle to restore</source>
        <translation>Oscurecer la pantalla de la sala (fundido a negro): vuelva a pulsar para restaurarla</translation>
    </message>
    <message>
        <source>CC</source>
        <translation>CC</translation>
    </message>
    <message>
        <source>Show transcript captions on the courtroom display</source>
        <translation>Mostrar subtítulos de la transcripción en la pantalla de la sala</translation>
    </message>
    <message>
        <source>Display</source>
        <translation>Pantalla</translation>
    </message>
    <message>
        <source>Projector monitor</source>
        <translation>Monitor del proyector</translation>
    </message>
    <message>
        <source>Freeze View</source>
        <translation>Congelar la vista</translation>
    </message>
    <message>
        <source>Live</source>
        <translation>En directo</translation>
    </message>
    <message>
        <source>Freeze</source>
        <translation>Congelar</translation>
    </message>
    <message>
        <source>Linked — this file lives outside the case folder. Merge it into the case to keep the case self-contained.</source>
        <translation>Vinculado: este archivo está fuera de la carpeta del caso. Fusiónelo con el caso para que el caso sea autónomo.</translation>
    </message>
    <message>
        <source>Missing — this file is no longer at its recorded path.</source>
        <translation>Falta: este archivo ya no está en su ruta registrada.</translation>
    </message>
    <message>
        <source>No timecodes — clips from this deposition will have no video times until it is synced.</source>
        <translation>Sin códigos de tiempo: los clips de esta declaración no tendrán tiempos de vídeo hasta que se sincronice.</translation>
    </message>
    <message>
        <source>Exhibit {number}</source>
        <translation>Prueba {number}</translation>
    </message>
    <message>
        <source>Bookmarked</source>
        <translation>Con marcador</translation>
    </message>
    <message>
        <source>Has annotations</source>
        <translation>Tiene anotaciones</translation>
    </message>
    <message>
        <source>Admitted into evidence</source>
        <translation>Admitida como prueba</translation>
    </message>
    <message>
        <source>Notes...</source>
        <translation>Notas...</translation>
    </message>
    <message>
        <source>ID / Citation / Notes</source>
        <translation>ID / Cita / Notas</translation>
    </message>
    <message>
        <source>No Callouts Yet</source>
        <translation>Aún no hay llamadas</translation>
    </message>
    <message>
        <source>Drag a source region on the canvas
to create your first callout.</source>
        <translation>Arrastre una región de origen en el lienzo
para crear su primera llamada.</translation>
    </message>
    <message>
        <source>Create a Callout</source>
        <translation>Crear una llamada</translation>
    </message>
    <message>
        <source>Unlinked Callouts</source>
        <translation>Llamadas no vinculadas</translation>
    </message>
    <message numerus="yes">
        <source>Total Callouts: %n</source>
        <translation>
            <numerusform>Total de llamadas: %n</numerusform>
            <numerusform>Total de llamadas: %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Show or hide the filters</source>
        <translation>Mostrar u ocultar los filtros</translation>
    </message>
    <message>
        <source>Search Keywords</source>
        <translation>Buscar palabras clave</translation>
    </message>
    <message>
        <source>File tools and views</source>
        <translation>Herramientas y vistas de archivos</translation>
    </message>
    <message>
        <source>Thumbnail size</source>
        <translation>Tamaño de las miniaturas</translation>
    </message>
    <message>
        <source>.prefix</source>
        <translation>.prefijo</translation>
    </message>
    <message>
        <source>Show only files of this type</source>
        <translation>Mostrar solo los archivos de este tipo</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Date Created</source>
        <translation>Fecha de creación</translation>
    </message>
    <message>
        <source>Last Modified</source>
        <translation>Última modificación</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Formato</translation>
    </message>
    <message numerus="yes">
        <source>Total Pages: %n</source>
        <translation>
            <numerusform>Total de páginas: %n</numerusform>
            <numerusform>Total de páginas: %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Timeline %1</source>
        <translation>Línea de tiempo %1</translation>
    </message>
    <message>
        <source>Search flags…</source>
        <translation>Buscar hitos…</translation>
    </message>
    <message>
        <source>Loose flags</source>
        <translation>Hitos sueltos</translation>
    </message>
    <message numerus="yes">
        <source>Total Flags: %n</source>
        <translation>
            <numerusform>Total de hitos: %n</numerusform>
            <numerusform>Total de hitos: %n</numerusform>
        </translation>
    </message>
    <message>
        <source>Refresh</source>
        <translation>Actualizar</translation>
    </message>
    <message>
        <source>{cite}  (not synced yet)  {name}</source>
        <translation>{cite}  (aún sin sincronizar)  {name}</translation>
    </message>
    <message>
        <source>Clips</source>
        <translation>Clips</translation>
    </message>
    <message>
        <source>{cite} has no video times yet — sync the transcript to play it.</source>
        <translation>{cite} aún no tiene tiempos de vídeo: sincronice la transcripción para reproducirlo.</translation>
    </message>
    <message>
        <source>Transcripts</source>
        <translation>Transcripciones</translation>
    </message>
    <message>
        <source>Missing — the stored path leaves the case folder.</source>
        <translation>Falta: la ruta guardada sale de la carpeta del caso.</translation>
    </message>
    <message>
        <source>Linked, but no timecodes — clips from this transcript will have no video times until it is synced.</source>
        <translation>Vinculada, pero sin códigos de tiempo: los clips de esta transcripción no tendrán tiempos de vídeo hasta que se sincronice.</translation>
    </message>
    <message>
        <source>Videos</source>
        <translation>Vídeos</translation>
    </message>
    <message>
        <source>In project</source>
        <translation>En el proyecto</translation>
    </message>
    <message>
        <source>Outer-linked</source>
        <translation>Vinculado externamente</translation>
    </message>
    <message>
        <source>Missing</source>
        <translation>Falta</translation>
    </message>
    <message>
        <source>Designation Reports</source>
        <translation>Informes de designaciones</translation>
    </message>
    <message>
        <source>Court Chart</source>
        <translation>Cuadro para el tribunal</translation>
    </message>
    <message>
        <source>Four-column chart per deponent: designation, objection, response, ruling.</source>
        <translation>Cuadro de cuatro columnas por declarante: designación, objeción, respuesta y resolución.</translation>
    </message>
    <message>
        <source>Every objection with its grounds, response, and ruling.</source>
        <translation>Todas las objeciones con sus fundamentos, respuesta y resolución.</translation>
    </message>
    <message>
        <source>Ordered sequence showing counter and objection relationships.</source>
        <translation>Secuencia ordenada que muestra las relaciones de contradesignación y objeción.</translation>
    </message>
    <message>
        <source>The designated testimony text for each range.</source>
        <translation>El texto del testimonio designado de cada intervalo.</translation>
    </message>
    <message>
        <source>Save…</source>
        <translation>Guardar…</translation>
    </message>
    <message>
        <source>No project open.</source>
        <translation>No hay ningún proyecto abierto.</translation>
    </message>
    <message>
        <source>No designations to report yet.</source>
        <translation>Aún no hay designaciones para el informe.</translation>
    </message>
    <message>
        <source>The report could not be written.</source>
        <translation>No se pudo escribir el informe.</translation>
    </message>
    <message>
        <source>Save Report</source>
        <translation>Guardar informe</translation>
    </message>
    <message>
        <source>HTML files (*.html)</source>
        <translation>Archivos HTML (*.html)</translation>
    </message>
    <message>
        <source>The report could not be saved: {reason}</source>
        <translation>No se pudo guardar el informe: {reason}</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Escritorio</translation>
    </message>
    <message numerus="yes">
        <source>%n Pages</source>
        <translation>
            <numerusform>%n página</numerusform>
            <numerusform>%n páginas</numerusform>
        </translation>
    </message>
    <message>
        <source>Page {n}</source>
        <translation>Página {n}</translation>
    </message>
    <message>
        <source>{bates} Bates</source>
        <translation>Bates {bates}</translation>
    </message>
    <message>
        <source>Merge incomplete</source>
        <translation>Fusión incompleta</translation>
    </message>
    <message numerus="yes">
        <source>%n file could not be copied into the case.</source>
        <translation>
            <numerusform>No se pudo copiar %n archivo en el caso.</numerusform>
            <numerusform>No se pudieron copiar %n archivos en el caso.</numerusform>
        </translation>
    </message>
    <message>
        <source>Small</source>
        <translation>Pequeño</translation>
    </message>
    <message>
        <source>Medium</source>
        <translation>Mediano</translation>
    </message>
    <message>
        <source>Large</source>
        <translation>Grande</translation>
    </message>
    <message>
        <source>Extra Large</source>
        <translation>Muy grande</translation>
    </message>
    <message>
        <source>Meta Scrubber</source>
        <translation>Limpiador de metadatos</translation>
    </message>
    <message>
        <source>List View</source>
        <translation>Vista de lista</translation>
    </message>
    <message>
        <source>Tile View</source>
        <translation>Vista de mosaico</translation>
    </message>
    <message>
        <source>Thumbnail Size</source>
        <translation>Tamaño de las miniaturas</translation>
    </message>
    <message>
        <source>Import Deposition…</source>
        <translation>Importar declaración…</translation>
    </message>
    <message>
        <source>Import Video…</source>
        <translation>Importar vídeo…</translation>
    </message>
    <message>
        <source>File Shredder…</source>
        <translation>Destructor de archivos…</translation>
    </message>
    <message>
        <source>Thumb View</source>
        <translation>Vista de miniaturas</translation>
    </message>
    <message numerus="yes">
        <source>Put %n item on the canvas</source>
        <translation>
            <numerusform>Poner %n elemento en el lienzo</numerusform>
            <numerusform>Poner %n elementos en el lienzo</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Merge %n linked file into this case</source>
        <translation>
            <numerusform>Fusionar %n archivo vinculado con este caso</numerusform>
            <numerusform>Fusionar %n archivos vinculados con este caso</numerusform>
        </translation>
    </message>
    <message>
        <source>Copy the file into the case folder so the case is self-contained.</source>
        <translation>Copiar el archivo en la carpeta del caso para que el caso sea autónomo.</translation>
    </message>
    <message>
        <source>Show in Folder</source>
        <translation>Mostrar en la carpeta</translation>
    </message>
    <message>
        <source>Nothing to do with this row</source>
        <translation>No hay nada que hacer con esta fila</translation>
    </message>
    <message>
        <source>Import video</source>
        <translation>Importar vídeo</translation>
    </message>
    <message>
        <source>Choose deposition folder</source>
        <translation>Elegir la carpeta de la declaración</translation>
    </message>
    <message>
        <source>Exhibits Content Placeholder</source>
        <translation>Marcador de contenido de pruebas</translation>
    </message>
    <message>
        <source>Admitted Content Placeholder</source>
        <translation>Marcador de contenido de admitidas</translation>
    </message>
    <message>
        <source>Issues Content Placeholder</source>
        <translation>Marcador de contenido de cuestiones</translation>
    </message>
    <message>
        <source>Signatures Content Placeholder</source>
        <translation>Marcador de contenido de firmas</translation>
    </message>
    <message>
        <source>Case Files</source>
        <translation>Archivos del caso</translation>
    </message>
    <message>
        <source>Admitted</source>
        <translation>Admitidas</translation>
    </message>
    <message>
        <source>Callouts</source>
        <translation>Llamadas</translation>
    </message>
    <message>
        <source>Issues</source>
        <translation>Cuestiones</translation>
    </message>
    <message>
        <source>Signatures</source>
        <translation>Firmas</translation>
    </message>
    <message>
        <source>Resource Manager menu</source>
        <translation>Menú del gestor de recursos</translation>
    </message>
    <message>
        <source>{label} {name}</source>
        <translation>{label} {name}</translation>
    </message>
    <message>
        <source>Pick a custom colour</source>
        <translation>Elegir un color personalizado</translation>
    </message>
    <message>
        <source>Reference to a flag on a timeline — double-click to open it and edit there. You can still move and resize it here.</source>
        <translation>Referencia a un hito de una cronología: haga doble clic para abrirlo y editarlo allí. Aquí todavía puede moverlo y cambiar su tamaño.</translation>
    </message>
    <message>
        <source>The flag&apos;s date and time on the timeline</source>
        <translation>Fecha y hora del hito en la cronología</translation>
    </message>
    <message>
        <source>Pole:</source>
        <translation>Poste:</translation>
    </message>
    <message>
        <source>Vertical pole slot (1–9)</source>
        <translation>Posición vertical del poste (1–9)</translation>
    </message>
    <message>
        <source>End:</source>
        <translation>Fin:</translation>
    </message>
    <message>
        <source>The end date and time of this ranged flag</source>
        <translation>Fecha y hora de fin de este hito con intervalo</translation>
    </message>
    <message>
        <source>Palette:</source>
        <translation>Paleta:</translation>
    </message>
    <message>
        <source>Color:</source>
        <translation>Color:</translation>
    </message>
    <message>
        <source>Background:</source>
        <translation>Fondo:</translation>
    </message>
    <message>
        <source>Group:</source>
        <translation>Grupo:</translation>
    </message>
    <message>
        <source>The flag&apos;s group (category)</source>
        <translation>El grupo (categoría) del hito</translation>
    </message>
    <message>
        <source>+ New…</source>
        <translation>+ Nuevo…</translation>
    </message>
    <message>
        <source>Create a new named group and assign this flag to it</source>
        <translation>Crear un grupo con nombre y asignarle este hito</translation>
    </message>
    <message>
        <source>+ Add body row</source>
        <translation>+ Añadir fila de cuerpo</translation>
    </message>
    <message>
        <source>Add another body line to this flag</source>
        <translation>Añadir otra línea de cuerpo a este hito</translation>
    </message>
    <message>
        <source>Part colour:</source>
        <translation>Color de la parte:</translation>
    </message>
    <message>
        <source>auto</source>
        <translation>auto</translation>
    </message>
    <message>
        <source>Font size (auto = default)</source>
        <translation>Tamaño de fuente (auto = predeterminado)</translation>
    </message>
    <message>
        <source>Align left</source>
        <translation>Alinear a la izquierda</translation>
    </message>
    <message>
        <source>Align centre</source>
        <translation>Centrar</translation>
    </message>
    <message>
        <source>Align right</source>
        <translation>Alinear a la derecha</translation>
    </message>
    <message>
        <source>Remove this body row</source>
        <translation>Quitar esta fila de cuerpo</translation>
    </message>
    <message>
        <source>Delete the selected body line</source>
        <translation>Eliminar la línea de cuerpo seleccionada</translation>
    </message>
    <message>
        <source>Title:</source>
        <translation>Título:</translation>
    </message>
    <message>
        <source>The legend&apos;s title</source>
        <translation>El título de la leyenda</translation>
    </message>
    <message>
        <source>Swatch shape:</source>
        <translation>Forma de la muestra:</translation>
    </message>
    <message>
        <source>Square</source>
        <translation>Cuadrado</translation>
    </message>
    <message>
        <source>Circle</source>
        <translation>Círculo</translation>
    </message>
    <message>
        <source>Diamond</source>
        <translation>Rombo</translation>
    </message>
    <message>
        <source>Flag colour</source>
        <translation>Color del hito</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>Color de fondo</translation>
    </message>
    <message>
        <source>Body {n}</source>
        <translation>Cuerpo {n}</translation>
    </message>
    <message>
        <source>Editing: {name}</source>
        <translation>Editando: {name}</translation>
    </message>
    <message>
        <source>Part colour</source>
        <translation>Color de la parte</translation>
    </message>
    <message>
        <source>Marker</source>
        <translation>Marcador</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Elemento</translation>
    </message>
    <message>
        <source>Fetch higher-detail map tiles from the internet as you zoom, and cache them with the case so the show still runs offline.</source>
        <translation>Descargar de internet teselas de mapa más detalladas al acercar y guardarlas en caché con el caso para que la presentación funcione sin conexión.</translation>
    </message>
    <message>
        <source>No map tile server is set up on this computer: maps show the installed map packs and the tiles already cached with the case.</source>
        <translation>No hay ningún servidor de teselas configurado en este equipo: los mapas muestran los paquetes de mapas instalados y las teselas ya guardadas con el caso.</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>Name this map</source>
        <translation>Poner nombre a este mapa</translation>
    </message>
    <message>
        <source>Lat, lon or /map place</source>
        <translation>Lat., lon. o lugar /map</translation>
    </message>
    <message>
        <source>Zoom:</source>
        <translation>Zoom:</translation>
    </message>
    <message>
        <source>Load detailed tiles online</source>
        <translation>Cargar teselas detalladas en línea</translation>
    </message>
    <message>
        <source>Pan:</source>
        <translation>Desplazar:</translation>
    </message>
    <message>
        <source>Pan north</source>
        <translation>Desplazar al norte</translation>
    </message>
    <message>
        <source>Pan west</source>
        <translation>Desplazar al oeste</translation>
    </message>
    <message>
        <source>Pan east</source>
        <translation>Desplazar al este</translation>
    </message>
    <message>
        <source>Pan south</source>
        <translation>Desplazar al sur</translation>
    </message>
    <message>
        <source>Layer:</source>
        <translation>Capa:</translation>
    </message>
    <message>
        <source>Standard</source>
        <translation>Estándar</translation>
    </message>
    <message>
        <source>Pins:</source>
        <translation>Chinchetas:</translation>
    </message>
    <message>
        <source>+ Marker</source>
        <translation>+ Marcador</translation>
    </message>
    <message>
        <source>Click the map to place a marker</source>
        <translation>Haga clic en el mapa para colocar un marcador</translation>
    </message>
    <message>
        <source>Remove the selected marker</source>
        <translation>Quitar el marcador seleccionado</translation>
    </message>
    <message>
        <source>Fit</source>
        <translation>Ajustar</translation>
    </message>
    <message>
        <source>Zoom to show everything placed on the map</source>
        <translation>Acercar para mostrar todo lo colocado en el mapa</translation>
    </message>
    <message>
        <source>Drag to reorder — the dotted path follows this order</source>
        <translation>Arrastre para reordenar: el recorrido punteado sigue este orden</translation>
    </message>
    <message>
        <source>Import markers from a GeoJSON file</source>
        <translation>Importar marcadores de un archivo GeoJSON</translation>
    </message>
    <message>
        <source>Export markers to a GeoJSON file</source>
        <translation>Exportar marcadores a un archivo GeoJSON</translation>
    </message>
    <message>
        <source>Links to:</source>
        <translation>Enlaza con:</translation>
    </message>
    <message>
        <source>In show mode, clicking this item jumps to the chosen slide</source>
        <translation>En modo presentación, al hacer clic en este elemento se salta a la diapositiva elegida</translation>
    </message>
    <message>
        <source>Pin to map location</source>
        <translation>Fijar a una ubicación del mapa</translation>
    </message>
    <message>
        <source>On: pinned to a place — moves and scales with the map. Off: overlay — stays fixed on the map frame as you pan and zoom.</source>
        <translation>Activado: fijado a un lugar, se mueve y escala con el mapa. Desactivado: superpuesto, queda fijo en el marco del mapa al desplazar y hacer zoom.</translation>
    </message>
    <message>
        <source>Location: {lat}, {lon}</source>
        <translation>Ubicación: {lat}, {lon}</translation>
    </message>
    <message>
        <source>Center: {lat}, {lon}</source>
        <translation>Centro: {lat}, {lon}</translation>
    </message>
    <message>
        <source>{prefix} {label}  {lat}, {lon}</source>
        <translation>{prefix} {label}  {lat}, {lon}</translation>
    </message>
    <message>
        <source>(none)</source>
        <translation>(ninguno)</translation>
    </message>
    <message>
        <source>Remove marker</source>
        <translation>Quitar marcador</translation>
    </message>
    <message>
        <source>Remove from map</source>
        <translation>Quitar del mapa</translation>
    </message>
    <message>
        <source>Import markers</source>
        <translation>Importar marcadores</translation>
    </message>
    <message>
        <source>GeoJSON (*.geojson *.json)</source>
        <translation>GeoJSON (*.geojson *.json)</translation>
    </message>
    <message>
        <source>the file is not UTF-8 text</source>
        <translation>el archivo no es texto UTF-8</translation>
    </message>
    <message>
        <source>That file contained no map points.</source>
        <translation>Ese archivo no contenía puntos de mapa.</translation>
    </message>
    <message>
        <source>Could not import markers: {error}</source>
        <translation>No se pudieron importar los marcadores: {error}</translation>
    </message>
    <message>
        <source>Export markers</source>
        <translation>Exportar marcadores</translation>
    </message>
    <message>
        <source>Could not export markers: {error}</source>
        <translation>No se pudieron exportar los marcadores: {error}</translation>
    </message>
    <message>
        <source>Path:</source>
        <translation>Ruta:</translation>
    </message>
    <message>
        <source>Source video file — edit to point at a different file (saved with the project)</source>
        <translation>Archivo de vídeo de origen: edítelo para apuntar a otro archivo (se guarda con el proyecto)</translation>
    </message>
    <message>
        <source>Merge to project</source>
        <translation>Fusionar con el proyecto</translation>
    </message>
    <message>
        <source>Copy this video into the project&apos;s Videos folder so it travels with the case</source>
        <translation>Copiar este vídeo en la carpeta Vídeos del proyecto para que viaje con el caso</translation>
    </message>
    <message>
        <source>Auto-play on select</source>
        <translation>Reproducir al seleccionar</translation>
    </message>
    <message>
        <source>When on, selecting this video starts playback; off shows the poster until you press Space</source>
        <translation>Si está activado, al seleccionar este vídeo empieza la reproducción; si no, muestra el póster hasta que pulse Espacio</translation>
    </message>
    <message>
        <source>Transcript:</source>
        <translation>Transcripción:</translation>
    </message>
    <message>
        <source>Link…</source>
        <translation>Vincular…</translation>
    </message>
    <message>
        <source>Choose a transcript to sync this video to</source>
        <translation>Elegir una transcripción con la que sincronizar este vídeo</translation>
    </message>
    <message>
        <source>Unlink</source>
        <translation>Desvincular</translation>
    </message>
    <message>
        <source>Detach the transcript from this video — the transcript itself is kept</source>
        <translation>Separar la transcripción de este vídeo (la transcripción se conserva)</translation>
    </message>
    <message>
        <source>No file path saved</source>
        <translation>No hay ninguna ruta de archivo guardada</translation>
    </message>
    <message>
        <source>Native location</source>
        <translation>Ubicación nativa</translation>
    </message>
    <message>
        <source>Merging…</source>
        <translation>Fusionando…</translation>
    </message>
    <message>
        <source>Transcripts ({exts})</source>
        <translation>Transcripciones ({exts})</translation>
    </message>
    <message>
        <source>Link transcript</source>
        <translation>Vincular transcripción</translation>
    </message>
    <message>
        <source>ID:</source>
        <translation>ID:</translation>
    </message>
    <message>
        <source>Copyable unique ID of the selected object</source>
        <translation>ID único copiable del objeto seleccionado</translation>
    </message>
    <message>
        <source>Human name of the selected object</source>
        <translation>Nombre legible del objeto seleccionado</translation>
    </message>
    <message>
        <source>Source:</source>
        <translation>Origen:</translation>
    </message>
    <message>
        <source>Click to select the linked source item</source>
        <translation>Haga clic para seleccionar el elemento de origen vinculado</translation>
    </message>
    <message>
        <source>DPI:</source>
        <translation>PPP:</translation>
    </message>
    <message>
        <source>Render resolution in dots per inch</source>
        <translation>Resolución de representación en puntos por pulgada</translation>
    </message>
    <message>
        <source>Presets</source>
        <translation>Preajustes</translation>
    </message>
    <message>
        <source>{preset} DPI</source>
        <translation>{preset} PPP</translation>
    </message>
    <message>
        <source>Fill</source>
        <translation>Relleno</translation>
    </message>
    <message>
        <source>Fill color — click to edit</source>
        <translation>Color de relleno: haga clic para editarlo</translation>
    </message>
    <message>
        <source>Line</source>
        <translation>Línea</translation>
    </message>
    <message>
        <source>Line color — click to edit</source>
        <translation>Color de línea: haga clic para editarlo</translation>
    </message>
    <message>
        <source>Type: {kind}</source>
        <translation>Tipo: {kind}</translation>
    </message>
    <message>
        <source>Size: {size}</source>
        <translation>Tamaño: {size}</translation>
    </message>
    <message>
        <source>Modified: {when}</source>
        <translation>Modificado: {when}</translation>
    </message>
    <message>
        <source>Missing — file is no longer at this path.</source>
        <translation>Falta: el archivo ya no está en esta ruta.</translation>
    </message>
    <message>
        <source>Rename object</source>
        <translation>Cambiar el nombre del objeto</translation>
    </message>
    <message>
        <source>Rename map</source>
        <translation>Cambiar el nombre del mapa</translation>
    </message>
    <message>
        <source>Link to slide</source>
        <translation>Vincular a la diapositiva</translation>
    </message>
    <message>
        <source>The render resolution must be a whole number from 1 to 600 dpi</source>
        <translation>La resolución de representación debe ser un número entero de 1 a 600 ppp</translation>
    </message>
    <message>
        <source>No Page Focused</source>
        <translation>Ninguna página enfocada</translation>
    </message>
    <message>
        <source>Focused Page</source>
        <translation>Página enfocada</translation>
    </message>
    <message>
        <source>[ witness video ]</source>
        <translation>[ vídeo del testigo ]</translation>
    </message>
    <message>
        <source>Selection - No Slide</source>
        <translation>Selección - Sin diapositiva</translation>
    </message>
    <message>
        <source>Deck</source>
        <translation>Presentación</translation>
    </message>
    <message>
        <source>Selection - {row} - {slide}</source>
        <translation>Selección - {row} - {slide}</translation>
    </message>
    <message>
        <source>Digits:</source>
        <translation>Dígitos:</translation>
    </message>
    <message>
        <source>Start Number:</source>
        <translation>Número inicial:</translation>
    </message>
    <message>
        <source>Increment:</source>
        <translation>Incremento:</translation>
    </message>
    <message>
        <source>Prefix:</source>
        <translation>Prefijo:</translation>
    </message>
    <message>
        <source>Suffix:</source>
        <translation>Sufijo:</translation>
    </message>
    <message>
        <source>Media</source>
        <translation>Multimedia</translation>
    </message>
    <message>
        <source>The layer change could not be saved</source>
        <translation>No se pudo guardar el cambio de capa</translation>
    </message>
    <message>
        <source>Move clip</source>
        <translation>Mover clip</translation>
    </message>
    <message>
        <source>Only annotation layers can be cut here</source>
        <translation>Aquí solo se pueden cortar capas de anotación</translation>
    </message>
    <message>
        <source>The layer is locked</source>
        <translation>La capa está bloqueada</translation>
    </message>
    <message>
        <source>Nothing to cut there</source>
        <translation>No hay nada que cortar ahí</translation>
    </message>
    <message>
        <source>Show / hide layer</source>
        <translation>Mostrar / ocultar capa</translation>
    </message>
    <message>
        <source>Lock / unlock layer</source>
        <translation>Bloquear / desbloquear capa</translation>
    </message>
    <message>
        <source>Select a video on the slide to see its layers.</source>
        <translation>Seleccione un vídeo en la diapositiva para ver sus capas.</translation>
    </message>
    <message>
        <source>Razor</source>
        <translation>Cuchilla</translation>
    </message>
    <message>
        <source>Cut the layer band under the click</source>
        <translation>Cortar la banda de capa bajo el clic</translation>
    </message>
    <message>
        <source>Layers of {name}</source>
        <translation>Capas de {name}</translation>
    </message>
    <message>
        <source>The transcript line the video is playing</source>
        <translation>La línea de la transcripción que se está reproduciendo en el vídeo</translation>
    </message>
    <message>
        <source>Current position</source>
        <translation>Posición actual</translation>
    </message>
    <message>
        <source>Clip start</source>
        <translation>Inicio del clip</translation>
    </message>
    <message>
        <source>Clip end</source>
        <translation>Fin del clip</translation>
    </message>
    <message>
        <source>At</source>
        <translation>En</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>Inicio</translation>
    </message>
    <message>
        <source>End</source>
        <translation>Fin</translation>
    </message>
    <message>
        <source>Play</source>
        <translation>Reproducir</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pausa</translation>
    </message>
    <message>
        <source>Approximate — the last sync point was {secs}s ago</source>
        <translation>Aproximado: el último punto de sincronización fue hace {secs} s</translation>
    </message>
    <message>
        <source>Drag to pan · drag the ends to zoom · scroll to zoom</source>
        <translation>Arrastre para desplazar · arrastre los extremos para hacer zoom · desplace la rueda para hacer zoom</translation>
    </message>
    <message>
        <source>Video:</source>
        <translation>Vídeo:</translation>
    </message>
    <message>
        <source>Pick a transcript in the Resource Manager or on the stage</source>
        <translation>Elija una transcripción en el gestor de recursos o en el escenario</translation>
    </message>
    <message>
        <source>Browse…</source>
        <translation>Examinar…</translation>
    </message>
    <message>
        <source>Link failed</source>
        <translation>Falló la vinculación</translation>
    </message>
    <message>
        <source>Linked</source>
        <translation>Vinculada</translation>
    </message>
    <message>
        <source>Not linked</source>
        <translation>Sin vincular</translation>
    </message>
    <message>
        <source>Create Designation</source>
        <translation>Crear designación</translation>
    </message>
    <message>
        <source>Vol</source>
        <translation>Vol.</translation>
    </message>
    <message>
        <source>P{sp}:{sl}–P{ep}:{el}  {label}</source>
        <translation>P{sp}:{sl}–P{ep}:{el}  {label}</translation>
    </message>
    <message>
        <source>Video Editing Tools (Row 1)</source>
        <translation>Herramientas de edición de vídeo (fila 1)</translation>
    </message>
    <message>
        <source>Video Editing Tools (Row 2)</source>
        <translation>Herramientas de edición de vídeo (fila 2)</translation>
    </message>
    <message>
        <source>Found the transcript {name} ({percent}% match). Link it to this video?</source>
        <translation>Se encontró la transcripción {name} (coincidencia del {percent} %). ¿Vincularla a este vídeo?</translation>
    </message>
    <message>
        <source>Found the transcript {name}. Link it to this video?</source>
        <translation>Se encontró la transcripción {name}. ¿Vincularla a este vídeo?</translation>
    </message>
    <message>
        <source>Link Transcript</source>
        <translation>Vincular transcripción</translation>
    </message>
    <message>
        <source>Only the video track can be cut — aim at the video row.</source>
        <translation>Solo se puede cortar la pista de vídeo: apunte a la fila de vídeo.</translation>
    </message>
    <message>
        <source>There is no video track to cut.</source>
        <translation>No hay ninguna pista de vídeo que cortar.</translation>
    </message>
    <message>
        <source>Every selected track is locked — unlock one to cut it.</source>
        <translation>Todas las pistas seleccionadas están bloqueadas: desbloquee una para cortarla.</translation>
    </message>
    <message>
        <source>That track is not cut here — a designation is edited on the ruler, and an exhibit&apos;s window on the Media bar.</source>
        <translation>Esa pista no se corta aquí: una designación se edita en la regla y la ventana de una prueba, en la barra Multimedia.</translation>
    </message>
    <message>
        <source>Cannot cut here — the track is already cut at this point, or a cut here would leave a piece too small to grab.</source>
        <translation>No se puede cortar aquí: la pista ya está cortada en este punto o un corte aquí dejaría un fragmento demasiado pequeño para tomarlo.</translation>
    </message>
    <message>
        <source>Move the playhead inside the clip to trim it there.</source>
        <translation>Mueva el cabezal dentro del clip para recortarlo ahí.</translation>
    </message>
    <message>
        <source>That trim would leave a piece too small to grab.</source>
        <translation>Ese recorte dejaría un fragmento demasiado pequeño para tomarlo.</translation>
    </message>
    <message>
        <source>That track is not trimmed here — use the work area for video and audio, and drag an exhibit&apos;s edge on the Media bar.</source>
        <translation>Esa pista no se recorta aquí: use el área de trabajo para vídeo y audio, y arrastre el borde de una prueba en la barra Multimedia.</translation>
    </message>
    <message>
        <source>That trim could not be saved — the designation is unchanged. Reopen the case and try again.</source>
        <translation>No se pudo guardar ese recorte: la designación no cambia. Vuelva a abrir el caso e inténtelo de nuevo.</translation>
    </message>
    <message>
        <source>Select one clip to trim.</source>
        <translation>Seleccione un clip para recortarlo.</translation>
    </message>
    <message>
        <source>That transcript is not part of this case.</source>
        <translation>Esa transcripción no forma parte de este caso.</translation>
    </message>
    <message>
        <source>Only a transcript file (.ptf, .txt, .ptx or .csv) can be linked here.</source>
        <translation>Aquí solo se puede vincular un archivo de transcripción (.ptf, .txt, .ptx o .csv).</translation>
    </message>
    <message>
        <source>That change could not be saved — the timeline shows what is stored.</source>
        <translation>No se pudo guardar ese cambio: la línea de tiempo muestra lo que está guardado.</translation>
    </message>
    <message>
        <source>Mark a stretch first: drag across the video track, or set In and Out on the ruler with the razor (✂).</source>
        <translation>Marque primero un tramo: arrástrelo sobre la pista de vídeo o fije la entrada y la salida en la regla con la cuchilla (✂).</translation>
    </message>
    <message>
        <source>This clip&apos;s source has no transcript sync yet, so there is no line to open.</source>
        <translation>El origen de este clip aún no tiene sincronización con la transcripción, así que no hay ninguna línea que abrir.</translation>
    </message>
    <message>
        <source>Cancel Search</source>
        <translation>Cancelar la búsqueda</translation>
    </message>
    <message>
        <source>That designation could not be moved — it is unchanged.</source>
        <translation>No se pudo mover esa designación: no cambia.</translation>
    </message>
    <message>
        <source>That exhibit&apos;s window could not be saved — it is unchanged.</source>
        <translation>No se pudo guardar la ventana de esa prueba: no cambia.</translation>
    </message>
    <message>
        <source>That exhibit could not be linked.</source>
        <translation>No se pudo vincular esa prueba.</translation>
    </message>
    <message>
        <source>That designation could not be saved.</source>
        <translation>No se pudo guardar esa designación.</translation>
    </message>
    <message>
        <source>That cut could not be saved — the transcript layer plays as before.</source>
        <translation>No se pudo guardar ese corte: la capa de transcripción se reproduce como antes.</translation>
    </message>
    <message>
        <source>Clip {from}–{to}</source>
        <translation>Clip {from}–{to}</translation>
    </message>
    <message>
        <source>That clip could not be placed.</source>
        <translation>No se pudo colocar ese clip.</translation>
    </message>
    <message>
        <source>No canvas is showing this transcript yet — put it on a slide to open it at P{page}:{line}.</source>
        <translation>Ningún lienzo muestra aún esta transcripción: póngala en una diapositiva para abrirla en P{page}:{line}.</translation>
    </message>
    <message>
        <source>Could not open the transcript at P{page}:{line}.</source>
        <translation>No se pudo abrir la transcripción en P{page}:{line}.</translation>
    </message>
    <message>
        <source>Auto Detect</source>
        <translation>Detección automática</translation>
    </message>
    <message>
        <source>No transcript for this video was found beside it or in the case&apos;s Transcripts folder.</source>
        <translation>No se encontró ninguna transcripción de este vídeo junto a él ni en la carpeta Transcripciones del caso.</translation>
    </message>
    <message>
        <source>{name} is already linked to this video.</source>
        <translation>{name} ya está vinculada a este vídeo.</translation>
    </message>
    <message>
        <source>1. Designations</source>
        <translation>1. Designaciones</translation>
    </message>
    <message>
        <source>The designation picker is not built yet — nothing fills this list from the case.</source>
        <translation>El selector de designaciones aún no está hecho: nada rellena esta lista desde el caso.</translation>
    </message>
    <message>
        <source>Runtime: {time}</source>
        <translation>Duración: {time}</translation>
    </message>
    <message>
        <source>Trim the selected clip&apos;s start to the playhead ([) — the video behind it is masked, not removed</source>
        <translation>Recortar el inicio del clip seleccionado hasta el cabezal ([): el vídeo de detrás se enmascara, no se elimina</translation>
    </message>
    <message>
        <source>Trim the selected clip&apos;s end to the playhead (]) — the video behind it is masked, not removed</source>
        <translation>Recortar el final del clip seleccionado hasta el cabezal (]): el vídeo de detrás se enmascara, no se elimina</translation>
    </message>
    <message>
        <source>Desig</source>
        <translation>Desig.</translation>
    </message>
    <message>
        <source>No transcript linked</source>
        <translation>No hay transcripción vinculada</translation>
    </message>
    <message>
        <source>Layers</source>
        <translation>Capas</translation>
    </message>
    <message>
        <source>Work</source>
        <translation>Trabajo</translation>
    </message>
    <message>
        <source>Nav</source>
        <translation>Nav.</translation>
    </message>
    <message>
        <source>Skip back is not built yet — nothing defines what it steps through.</source>
        <translation>Retroceder aún no está hecho: nada define por qué elementos avanza.</translation>
    </message>
    <message>
        <source>Skip forward is not built yet — nothing defines what it steps through.</source>
        <translation>Avanzar aún no está hecho: nada define por qué elementos avanza.</translation>
    </message>
    <message>
        <source>Razor — click the ruler to set clip in/out</source>
        <translation>Cuchilla: haga clic en la regla para fijar la entrada y la salida del clip</translation>
    </message>
    <message>
        <source>Check Seams</source>
        <translation>Revisar uniones</translation>
    </message>
    <message>
        <source>Play a few seconds around each end of the marked clip</source>
        <translation>Reproducir unos segundos alrededor de cada extremo del clip marcado</translation>
    </message>
    <message>
        <source>Designation</source>
        <translation>Designación</translation>
    </message>
    <message>
        <source>Add the selection to the designations (viewable in Resource Manager ▸ Clips)</source>
        <translation>Añadir la selección a las designaciones (visibles en Gestor de recursos ▸ Clips)</translation>
    </message>
    <message>
        <source>Razor — click a track to cut it where you click</source>
        <translation>Cuchilla: haga clic en una pista para cortarla donde haga clic</translation>
    </message>
    <message>
        <source>Cut the selection out of the transcript layer — it stops playing (hidden in the player) but stays synced</source>
        <translation>Cortar la selección de la capa de transcripción: deja de reproducirse (se oculta en el reproductor), pero sigue sincronizada</translation>
    </message>
    <message>
        <source>Put the selection on a slide of its own as a clip of this video</source>
        <translation>Poner la selección en una diapositiva propia como clip de este vídeo</translation>
    </message>
    <message>
        <source>+ Media</source>
        <translation>+ Multimedia</translation>
    </message>
    <message>
        <source>Cut layers</source>
        <translation>Cortar capas</translation>
    </message>
    <message>
        <source>Trim clip head</source>
        <translation>Recortar el inicio del clip</translation>
    </message>
    <message>
        <source>Trim clip tail</source>
        <translation>Recortar el final del clip</translation>
    </message>
    <message>
        <source>Work area — drag the ends to trim, the middle to move</source>
        <translation>Área de trabajo: arrastre los extremos para recortar y el centro para mover</translation>
    </message>
    <message>
        <source>Changing the language takes effect the next time you start QuillHarbor.</source>
        <translation>El cambio de idioma se aplicará la próxima vez que inicie QuillHarbor.</translation>
    </message>
    <message>
        <source>Restart required</source>
        <translation type="vanished">Es necesario reiniciar</translation>
    </message>
    <message>
        <source>QuillHarbor will switch to {language} after you restart.</source>
        <translation>QuillHarbor cambiará a {language} después de reiniciar.</translation>
    </message>
    <message>
        <source>Mouse</source>
        <translation>Ratón</translation>
    </message>
    <message>
        <source>Wheel</source>
        <translation>Rueda</translation>
    </message>
    <message>
        <source>Zoom in / out</source>
        <translation>Acercar / alejar</translation>
    </message>
    <message>
        <source>Middle-drag / Space-drag</source>
        <translation>Arrastrar con el botón central / con Espacio</translation>
    </message>
    <message>
        <source>Pan the canvas</source>
        <translation>Desplazar el lienzo</translation>
    </message>
    <message>
        <source>Right-click</source>
        <translation>Clic derecho</translation>
    </message>
    <message>
        <source>Cancel the active drawing tool</source>
        <translation>Cancelar la herramienta de dibujo activa</translation>
    </message>
    <message>
        <source>Shift</source>
        <translation>Mayús</translation>
    </message>
    <message>
        <source>Rubber-band select (Select mode)</source>
        <translation>Selección con recuadro (modo Seleccionar)</translation>
    </message>
    <message>
        <source>• {gesture} — {action}</source>
        <translation>• {gesture} — {action}</translation>
    </message>
    <message>
        <source>Mouse customization is coming in a later update.</source>
        <translation>La personalización del ratón llegará en una actualización posterior.</translation>
    </message>
    <message>
        <source>Adaptive (balance on CPU/GPU load)</source>
        <translation>Adaptativo (equilibra la carga de CPU/GPU)</translation>
    </message>
    <message>
        <source>Full rate (capable GPU only)</source>
        <translation>Frecuencia completa (solo GPU capaz)</translation>
    </message>
    <message>
        <source>Fixed 30 fps</source>
        <translation>30 fps fijos</translation>
    </message>
    <message>
        <source>Fixed 15 fps</source>
        <translation>15 fps fijos</translation>
    </message>
    <message>
        <source>Canvas redraw</source>
        <translation>Redibujado del lienzo</translation>
    </message>
    <message>
        <source>Projector / preview</source>
        <translation>Proyector / vista previa</translation>
    </message>
    <message>
        <source>Adaptive balancing</source>
        <translation>Equilibrio adaptativo</translation>
    </message>
    <message>
        <source>Ceiling (headroom)</source>
        <translation>Techo (margen)</translation>
    </message>
    <message>
        <source>Floor (under load)</source>
        <translation>Suelo (con carga)</translation>
    </message>
    <message>
        <source>Ease off above</source>
        <translation>Reducir por encima de</translation>
    </message>
    <message>
        <source>Restore below</source>
        <translation>Restaurar por debajo de</translation>
    </message>
    <message>
        <source>Sample every</source>
        <translation>Muestrear cada</translation>
    </message>
    <message>
        <source>unknown</source>
        <translation>desconocida</translation>
    </message>
    <message>
        <source>capable — full rate available</source>
        <translation>capaz: frecuencia completa disponible</translation>
    </message>
    <message>
        <source>throttled</source>
        <translation>limitada</translation>
    </message>
    <message>
        <source>Detected GPU: {gpu}  ({cap})</source>
        <translation>GPU detectada: {gpu}  ({cap})</translation>
    </message>
    <message>
        <source>Adaptive drops the canvas toward the floor when CPU/GPU/memory load is high and restores the ceiling (full rate on a capable GPU) when there&apos;s headroom. The projector cap keeps courtroom output cheap.</source>
        <translation>El modo adaptativo baja el lienzo hacia el suelo cuando la carga de CPU/GPU/memoria es alta y restaura el techo (frecuencia completa en una GPU capaz) cuando hay margen. El límite del proyector mantiene barata la salida en la sala.</translation>
    </message>
    <message>
        <source>Restore defaults</source>
        <translation>Restaurar valores predeterminados</translation>
    </message>
    <message>
        <source>Privacy</source>
        <translation>Privacidad</translation>
    </message>
    <message>
        <source>Never send crash reports</source>
        <translation>No enviar nunca informes de fallos</translation>
    </message>
    <message>
        <source>Ask me before sending (recommended)</source>
        <translation>Preguntarme antes de enviar (recomendado)</translation>
    </message>
    <message>
        <source>Send automatically</source>
        <translation>Enviar automáticamente</translation>
    </message>
    <message>
        <source>Crash reports:</source>
        <translation>Informes de fallos:</translation>
    </message>
    <message>
        <source>After an unexpected shutdown, QuillHarbor can send an anonymous diagnostic report to help us fix problems. File paths and personal identifiers are stripped, and in Ask mode you can review the report before it is sent. Case files are never included.</source>
        <translation>Tras un cierre inesperado, QuillHarbor puede enviar un informe de diagnóstico anónimo para ayudarnos a corregir problemas. Se eliminan las rutas de archivo y los identificadores personales, y en el modo Preguntar puede revisar el informe antes de enviarlo. Nunca se incluyen archivos del caso.</translation>
    </message>
    <message>
        <source>Share anonymous usage statistics</source>
        <translation>Compartir estadísticas de uso anónimas</translation>
    </message>
    <message>
        <source>Usage statistics are anonymous counts of which features and panels are used, to help us prioritize improvements. Case data is never included.</source>
        <translation>Las estadísticas de uso son recuentos anónimos de qué funciones y paneles se usan, para ayudarnos a priorizar mejoras. Nunca se incluyen datos del caso.</translation>
    </message>
    <message>
        <source>Choose colour</source>
        <translation>Elegir color</translation>
    </message>
    <message>
        <source>Projector Captions</source>
        <translation>Subtítulos del proyector</translation>
    </message>
    <message>
        <source>Show captions by default</source>
        <translation>Mostrar subtítulos de forma predeterminada</translation>
    </message>
    <message>
        <source>Lines shown</source>
        <translation>Líneas mostradas</translation>
    </message>
    <message>
        <source>Current line at bottom (scroll-up)</source>
        <translation>Línea actual abajo (desplazamiento hacia arriba)</translation>
    </message>
    <message>
        <source>Current line centered</source>
        <translation>Línea actual centrada</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Diseño</translation>
    </message>
    <message>
        <source>Band height</source>
        <translation>Altura de la banda</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>Tamaño de fuente</translation>
    </message>
    <message>
        <source>Band colour</source>
        <translation>Color de la banda</translation>
    </message>
    <message>
        <source>Current line</source>
        <translation>Línea actual</translation>
    </message>
    <message>
        <source>Prior lines</source>
        <translation>Líneas anteriores</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vista previa</translation>
    </message>
    <message>
        <source>App Settings</source>
        <translation>Configuración de la aplicación</translation>
    </message>
    <message>
        <source>Project Settings</source>
        <translation>Configuración del proyecto</translation>
    </message>
    <message>
        <source>General</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Keyboard</source>
        <translation>Teclado</translation>
    </message>
    <message>
        <source>Performance</source>
        <translation>Rendimiento</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>Idioma</translation>
    </message>
    <message>
        <source>Screenshots</source>
        <translation>Capturas de pantalla</translation>
    </message>
    <message>
        <source>Case Setup</source>
        <translation>Configuración de casos</translation>
    </message>
    <message>
        <source>Export Layout</source>
        <translation>Diseño de exportación</translation>
    </message>
    <message>
        <source>QuillHarbor cannot write there. Choose a folder you have permission to write to.</source>
        <translation>QuillHarbor no puede escribir ahí. Elija una carpeta en la que tenga permiso de escritura.</translation>
    </message>
    <message>
        <source>That is the root of a drive. Choose a folder inside it.</source>
        <translation>Esa es la raíz de una unidad. Elija una carpeta dentro de ella.</translation>
    </message>
    <message>
        <source>That is your home folder. Choose a folder inside it.</source>
        <translation>Esa es su carpeta personal. Elija una carpeta dentro de ella.</translation>
    </message>
    <message>
        <source>That is a case folder. Choose a location outside your cases.</source>
        <translation>Esa es una carpeta de caso. Elija una ubicación fuera de sus casos.</translation>
    </message>
    <message>
        <source>That is inside a case&apos;s {bucket} folder, where files are treated as evidence. Choose a location outside your case folders.</source>
        <translation>Está dentro de la carpeta {bucket} de un caso, donde los archivos se tratan como pruebas. Elija una ubicación fuera de las carpetas de sus casos.</translation>
    </message>
    <message>
        <source>That folder already contains other files. Choose an empty folder or a new one, so clearing the cache can never reach your own files.</source>
        <translation>Esa carpeta ya contiene otros archivos. Elija una carpeta vacía o una nueva, para que al vaciar la caché nunca se alcancen sus propios archivos.</translation>
    </message>
    <message>
        <source>Use system cache folder</source>
        <translation>Usar la carpeta de caché del sistema</translation>
    </message>
    <message>
        <source>Cache location:</source>
        <translation>Ubicación de la caché:</translation>
    </message>
    <message>
        <source>Keep free:</source>
        <translation>Mantener libre:</translation>
    </message>
    <message>
        <source>Current size:</source>
        <translation>Tamaño actual:</translation>
    </message>
    <message>
        <source>Clear cache</source>
        <translation>Vaciar la caché</translation>
    </message>
    <message>
        <source>Cached pages, posters and waveforms are derived from your files — clearing them costs time, never data. Leave the location empty to keep each case&apos;s cache inside the case folder, or point it at a fast drive to share one cache across every case.</source>
        <translation>Las páginas, los pósteres y las formas de onda en caché se derivan de sus archivos: vaciarlos cuesta tiempo, nunca datos. Deje la ubicación vacía para guardar la caché de cada caso dentro de su carpeta, o apúntela a una unidad rápida para compartir una caché entre todos los casos.</translation>
    </message>
    <message>
        <source>(each case&apos;s {folder} folder)</source>
        <translation>(la carpeta {folder} de cada caso)</translation>
    </message>
    <message>
        <source>No case is open yet — the cache will live in each case&apos;s {folder} folder.</source>
        <translation>Aún no hay ningún caso abierto: la caché estará en la carpeta {folder} de cada caso.</translation>
    </message>
    <message>
        <source>{path} is not reachable — using {fallback} for this session. {free} free.</source>
        <translation>No se puede acceder a {path}: se usa {fallback} en esta sesión. {free} libres.</translation>
    </message>
    <message>
        <source>Using {path} — {free} free.</source>
        <translation>Usando {path}: {free} libres.</translation>
    </message>
    <message>
        <source>Calculating…</source>
        <translation>Calculando…</translation>
    </message>
    <message>
        <source>Nothing cached yet</source>
        <translation>Aún no hay nada en caché</translation>
    </message>
    <message>
        <source>Choose a cache location</source>
        <translation>Elegir una ubicación para la caché</translation>
    </message>
    <message>
        <source>This deletes {size} of cached pages, posters and waveforms. Everything is rebuilt from your files as it is needed — it costs time, never data.</source>
        <translation>Se eliminarán {size} de páginas, pósteres y formas de onda en caché. Todo se reconstruye a partir de sus archivos cuando se necesita: cuesta tiempo, nunca datos.</translation>
    </message>
    <message>
        <source>Clear cache?</source>
        <translation>¿Vaciar la caché?</translation>
    </message>
    <message>
        <source>Reset</source>
        <translation>Restablecer</translation>
    </message>
    <message>
        <source>Restore All Defaults</source>
        <translation>Restaurar todos los valores predeterminados</translation>
    </message>
    <message>
        <source>Duplicate shortcut — also used by: {names}</source>
        <translation>Atajo duplicado: también lo usa: {names}</translation>
    </message>
    <message>
        <source>Defaults for new cases. Each case can still be set up differently when you create it; changing these does not alter existing cases.</source>
        <translation>Valores predeterminados para casos nuevos. Cada caso se puede configurar de otra forma al crearlo; cambiar estos valores no altera los casos existentes.</translation>
    </message>
    <message>
        <source>Case Folder</source>
        <translation>Carpeta de casos</translation>
    </message>
    <message>
        <source>Change…</source>
        <translation>Cambiar…</translation>
    </message>
    <message>
        <source>Use the default folder in Documents</source>
        <translation>Usar la carpeta predeterminada en Documentos</translation>
    </message>
    <message>
        <source>File Handling</source>
        <translation>Tratamiento de archivos</translation>
    </message>
    <message>
        <source>Automatically sort files into case folders</source>
        <translation>Ordenar automáticamente los archivos en las carpetas del caso</translation>
    </message>
    <message>
        <source>Off: everything lands in the Scrap folder for you to sort.</source>
        <translation>Desactivado: todo va a la carpeta Descartes para que lo ordene usted.</translation>
    </message>
    <message>
        <source>Copy files into the Case Folder</source>
        <translation>Copiar los archivos en la carpeta del caso</translation>
    </message>
    <message>
        <source>Off: files stay where they are and the case links to them. You can merge them into the case later.</source>
        <translation>Desactivado: los archivos se quedan donde están y el caso los vincula. Puede fusionarlos con el caso más adelante.</translation>
    </message>
    <message>
        <source>Run text recognition (OCR) on imported documents</source>
        <translation>Ejecutar reconocimiento de texto (OCR) en los documentos importados</translation>
    </message>
    <message>
        <source>Choose where new cases are created</source>
        <translation>Elegir dónde se crean los casos nuevos</translation>
    </message>
    <message>
        <source>Folder names a new export starts with. Each export can still change them; a blank name leaves that folder out.</source>
        <translation>Nombres de carpeta con los que empieza una exportación nueva. Cada exportación puede cambiarlos; un nombre vacío omite esa carpeta.</translation>
    </message>
    <message>
        <source>Save exports to</source>
        <translation>Guardar las exportaciones en</translation>
    </message>
    <message>
        <source>Copied folders hold files already in the case. The rest are generated when the export runs.</source>
        <translation>Las carpetas copiadas contienen archivos que ya están en el caso. El resto se genera al ejecutar la exportación.</translation>
    </message>
    <message>
        <source>Choose where exports are saved</source>
        <translation>Elegir dónde se guardan las exportaciones</translation>
    </message>
    <message>
        <source>That is inside a case&apos;s {bucket} folder, where files are treated as evidence. Choose another folder.</source>
        <translation>Está dentro de la carpeta {bucket} de un caso, donde los archivos se tratan como pruebas. Elija otra carpeta.</translation>
    </message>
    <message>
        <source>That is the cache folder, which is cleared automatically. Choose a folder your snapshots will survive in.</source>
        <translation>Es la carpeta de caché, que se vacía automáticamente. Elija una carpeta en la que sus instantáneas se conserven.</translation>
    </message>
    <message>
        <source>Save snapshots to:</source>
        <translation>Guardar instantáneas en:</translation>
    </message>
    <message>
        <source>Save as:</source>
        <translation>Guardar como:</translation>
    </message>
    <message>
        <source>Screen resolution</source>
        <translation>Resolución de pantalla</translation>
    </message>
    <message>
        <source>{dpi} DPI</source>
        <translation>{dpi} PPP</translation>
    </message>
    <message>
        <source>Resolution:</source>
        <translation>Resolución:</translation>
    </message>
    <message>
        <source>Above screen resolution a window snapshot is redrawn, so it really is sharper, while a screen-area snapshot keeps its pixels and just records the resolution so it prints at the right size. Below screen resolution both are made smaller — pick 72 or 40 for a lighter file to email.</source>
        <translation>Por encima de la resolución de pantalla, la instantánea de una ventana se vuelve a dibujar, así que es realmente más nítida, mientras que la de un área de pantalla conserva sus píxeles y solo registra la resolución para imprimirse al tamaño correcto. Por debajo de la resolución de pantalla ambas se reducen: elija 72 o 40 para un archivo más ligero que enviar por correo.</translation>
    </message>
    <message>
        <source>Also copy each snapshot to the clipboard</source>
        <translation>Copiar también cada instantánea al portapapeles</translation>
    </message>
    <message>
        <source>Open snapshots folder</source>
        <translation>Abrir la carpeta de instantáneas</translation>
    </message>
    <message>
        <source>Leave the location empty to keep each case&apos;s snapshots inside the case folder, where they travel with it when the case is exported.</source>
        <translation>Deje la ubicación vacía para guardar las instantáneas de cada caso dentro de su carpeta, donde viajan con él cuando se exporta el caso.</translation>
    </message>
    <message>
        <source>Choose where to save snapshots</source>
        <translation>Elegir dónde guardar las instantáneas</translation>
    </message>
    <message>
        <source>That folder cannot be created. Choose another one.</source>
        <translation>No se puede crear esa carpeta. Elija otra.</translation>
    </message>
    <message>
        <source>Exit Transcript Editor  (Esc)</source>
        <translation>Salir del editor de transcripciones  (Esc)</translation>
    </message>
    <message>
        <source>Exit Flag Timeline  (Esc)</source>
        <translation>Salir de la cronología de hitos  (Esc)</translation>
    </message>
    <message>
        <source>Minimize</source>
        <translation>Minimizar</translation>
    </message>
    <message>
        <source>Maximize</source>
        <translation>Maximizar</translation>
    </message>
    <message>
        <source>Close window</source>
        <translation>Cerrar la ventana</translation>
    </message>
    <message>
        <source>Scroll tabs left</source>
        <translation>Desplazar las pestañas a la izquierda</translation>
    </message>
    <message>
        <source>Scroll tabs right</source>
        <translation>Desplazar las pestañas a la derecha</translation>
    </message>
    <message>
        <source>All canvases</source>
        <translation>Todos los lienzos</translation>
    </message>
    <message>
        <source>Add Canvas</source>
        <translation>Añadir lienzo</translation>
    </message>
    <message>
        <source>Close canvas</source>
        <translation>Cerrar el lienzo</translation>
    </message>
    <message>
        <source>Move to New Stage</source>
        <translation>Mover a un escenario nuevo</translation>
    </message>
    <message>
        <source>Close Canvas</source>
        <translation>Cerrar lienzo</translation>
    </message>
    <message>
        <source>Slide {page}</source>
        <translation>Diapositiva {page}</translation>
    </message>
    <message>
        <source>Compare — {title}</source>
        <translation>Comparar — {title}</translation>
    </message>
    <message>
        <source>Stage {n}</source>
        <translation>Escenario {n}</translation>
    </message>
    <message>
        <source>Coming soon.</source>
        <translation>Próximamente.</translation>
    </message>
    <message>
        <source>Main window — closing this closes QuillHarbor</source>
        <translation>Ventana principal: al cerrarla se cierra QuillHarbor</translation>
    </message>
    <message>
        <source>Delete Action</source>
        <translation>Eliminar acción</translation>
    </message>
    <message>
        <source>Fill not supported for this item</source>
        <translation>Este elemento no admite relleno</translation>
    </message>
    <message>
        <source>Select Fill Color</source>
        <translation>Seleccionar el color de relleno</translation>
    </message>
    <message>
        <source>Line not supported for this item</source>
        <translation>Este elemento no admite línea</translation>
    </message>
    <message>
        <source>Select Line Color</source>
        <translation>Seleccionar el color de línea</translation>
    </message>
    <message>
        <source>No Highlight</source>
        <translation>Sin resaltado</translation>
    </message>
    <message>
        <source>Flag</source>
        <translation>Hito</translation>
    </message>
    <message>
        <source>Blue</source>
        <translation>Azul</translation>
    </message>
    <message>
        <source>Green</source>
        <translation>Verde</translation>
    </message>
    <message>
        <source>Yellow</source>
        <translation>Amarillo</translation>
    </message>
    <message>
        <source>Red</source>
        <translation>Rojo</translation>
    </message>
    <message>
        <source>Purple</source>
        <translation>Morado</translation>
    </message>
    <message>
        <source>Part</source>
        <translation>Parte</translation>
    </message>
    <message>
        <source>Click a flag row to edit it</source>
        <translation>Haga clic en una fila de hito para editarla</translation>
    </message>
    <message>
        <source>Editing: {part}</source>
        <translation>Editando: {part}</translation>
    </message>
    <message>
        <source>Pan up</source>
        <translation>Desplazar hacia arriba</translation>
    </message>
    <message>
        <source>Pan left</source>
        <translation>Desplazar a la izquierda</translation>
    </message>
    <message>
        <source>Pan right</source>
        <translation>Desplazar a la derecha</translation>
    </message>
    <message>
        <source>Pan down</source>
        <translation>Desplazar hacia abajo</translation>
    </message>
    <message>
        <source>z{level}</source>
        <translation>z{level}</translation>
    </message>
    <message>
        <source>Native</source>
        <translation>Nativo</translation>
    </message>
    <message>
        <source>Show the native file instead of the edited version</source>
        <translation>Mostrar el archivo nativo en lugar de la versión editada</translation>
    </message>
    <message>
        <source>Bates numbering</source>
        <translation type="vanished">Numeración Bates</translation>
    </message>
    <message>
        <source>Bates numbers of the page in focus</source>
        <translation type="vanished">Números Bates de la página enfocada</translation>
    </message>
    <message>
        <source>Filled</source>
        <translation>Rellena</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>Abierta</translation>
    </message>
    <message>
        <source>Barb</source>
        <translation>Lengüeta</translation>
    </message>
    <message>
        <source>Rectangle</source>
        <translation>Rectángulo</translation>
    </message>
    <message>
        <source>Path</source>
        <translation>Trazado</translation>
    </message>
    <message>
        <source>Rounded</source>
        <translation>Redondeado</translation>
    </message>
    <message>
        <source>Ellipse</source>
        <translation>Elipse</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>Triángulo</translation>
    </message>
    <message>
        <source>R. Triangle</source>
        <translation>Tri. rect.</translation>
    </message>
    <message>
        <source>Hexagon</source>
        <translation>Hexágono</translation>
    </message>
    <message>
        <source>Star</source>
        <translation>Estrella</translation>
    </message>
    <message>
        <source>Trapezoid</source>
        <translation>Trapecio</translation>
    </message>
    <message>
        <source>Parallelogram</source>
        <translation>Paralelogramo</translation>
    </message>
    <message>
        <source>Stroke</source>
        <translation>Trazo</translation>
    </message>
    <message>
        <source>Style</source>
        <translation>Estilo</translation>
    </message>
    <message>
        <source>Ends</source>
        <translation>Extremos</translation>
    </message>
    <message>
        <source>Left</source>
        <translation>Izquierda</translation>
    </message>
    <message>
        <source>Center</source>
        <translation>Centro</translation>
    </message>
    <message>
        <source>Right</source>
        <translation>Derecha</translation>
    </message>
    <message>
        <source>Justify</source>
        <translation>Justificar</translation>
    </message>
    <message>
        <source>Font</source>
        <translation>Fuente</translation>
    </message>
    <message>
        <source>Align</source>
        <translation>Alinear</translation>
    </message>
    <message>
        <source>Change text properties</source>
        <translation>Cambiar las propiedades del texto</translation>
    </message>
    <message>
        <source>Copy the selected transcript text</source>
        <translation>Copiar el texto seleccionado de la transcripción</translation>
    </message>
    <message>
        <source>Issue group for new clips — type a name to add one</source>
        <translation>Grupo de cuestiones para los clips nuevos: escriba un nombre para añadir uno</translation>
    </message>
    <message>
        <source>Issue group</source>
        <translation>Grupo de cuestiones</translation>
    </message>
    <message>
        <source>Colour for this issue group</source>
        <translation>Color de este grupo de cuestiones</translation>
    </message>
    <message>
        <source>Search this transcript</source>
        <translation>Buscar en esta transcripción</translation>
    </message>
    <message>
        <source>Find text in this transcript — Enter jumps to the next match</source>
        <translation>Buscar texto en esta transcripción: Intro salta a la siguiente coincidencia</translation>
    </message>
    <message>
        <source>Issue group colour</source>
        <translation>Color del grupo de cuestiones</translation>
    </message>
    <message>
        <source>Page</source>
        <translation>Página</translation>
    </message>
    <message>
        <source>◀ Prev</source>
        <translation>◀ Anterior</translation>
    </message>
    <message>
        <source>Next ▶</source>
        <translation>Siguiente ▶</translation>
    </message>
    <message>
        <source>From</source>
        <translation>Desde</translation>
    </message>
    <message>
        <source>Set</source>
        <translation>Fijar</translation>
    </message>
    <message>
        <source>To</source>
        <translation>Hasta</translation>
    </message>
    <message>
        <source>Mark Designation</source>
        <translation>Marcar designación</translation>
    </message>
    <message>
        <source>Mark the selection as a designation (viewable in Resource Manager ▸ Clips)</source>
        <translation>Marcar la selección como designación (visible en Gestor de recursos ▸ Clips)</translation>
    </message>
    <message>
        <source>Cancel and quit</source>
        <translation>Cancelar y salir</translation>
    </message>
    <message>
        <source>Starting up…</source>
        <translation>Iniciando…</translation>
    </message>
    <message>
        <source>Rounded Rectangle</source>
        <translation>Rectángulo redondeado</translation>
    </message>
    <message>
        <source>Arrow Shape</source>
        <translation>Forma de flecha</translation>
    </message>
    <message>
        <source>Checkmark</source>
        <translation>Marca de verificación</translation>
    </message>
    <message>
        <source>Prohibited</source>
        <translation>Prohibido</translation>
    </message>
    <message>
        <source>Polygon Tool</source>
        <translation>Herramienta Polígono</translation>
    </message>
    <message>
        <source>Right Triangle</source>
        <translation>Triángulo rectángulo</translation>
    </message>
    <message>
        <source>Plus</source>
        <translation>Más</translation>
    </message>
    <message>
        <source>Minus</source>
        <translation>Menos</translation>
    </message>
    <message>
        <source>Multiply</source>
        <translation>Multiplicar</translation>
    </message>
    <message>
        <source>Equals</source>
        <translation>Igual</translation>
    </message>
    <message>
        <source>Not Equals</source>
        <translation>Distinto</translation>
    </message>
    <message>
        <source>Special Copy</source>
        <translation>Copia especial</translation>
    </message>
    <message>
        <source>Paste (Native)</source>
        <translation>Pegar (nativo)</translation>
    </message>
    <message>
        <source>Paste (Pixels)</source>
        <translation>Pegar (píxeles)</translation>
    </message>
    <message>
        <source>Position</source>
        <translation>Posición</translation>
    </message>
    <message>
        <source>Option 1</source>
        <translation>Opción 1</translation>
    </message>
    <message>
        <source>Option 2</source>
        <translation>Opción 2</translation>
    </message>
    <message>
        <source>Full View</source>
        <translation>Vista completa</translation>
    </message>
    <message>
        <source>View Style</source>
        <translation>Estilo de vista</translation>
    </message>
    <message>
        <source>View Style 1</source>
        <translation>Estilo de vista 1</translation>
    </message>
    <message>
        <source>View Style 2</source>
        <translation>Estilo de vista 2</translation>
    </message>
    <message>
        <source>Callout</source>
        <translation>Llamada</translation>
    </message>
    <message>
        <source>Callout from Highlight</source>
        <translation>Llamada desde un resaltado</translation>
    </message>
    <message>
        <source>Redact 1</source>
        <translation>Testar 1</translation>
    </message>
    <message>
        <source>Add a Map</source>
        <translation>Añadir un mapa</translation>
    </message>
    <message>
        <source>Move</source>
        <translation>Mover</translation>
    </message>
    <message>
        <source>Move / Hand — drag to pan the canvas (no key needed; touchpad-friendly)</source>
        <translation>Mover / Mano: arrastre para desplazar el lienzo (sin tecla; apto para panel táctil)</translation>
    </message>
    <message>
        <source>Hand (Pan)</source>
        <translation>Mano (desplazar)</translation>
    </message>
    <message>
        <source>Select</source>
        <translation>Seleccionar</translation>
    </message>
    <message>
        <source>Lasso Select</source>
        <translation>Selección con lazo</translation>
    </message>
    <message>
        <source>Paintbrush Select</source>
        <translation>Selección con pincel</translation>
    </message>
    <message>
        <source>Elliptical Select</source>
        <translation>Selección elíptica</translation>
    </message>
    <message>
        <source>Single Column Marquee</source>
        <translation>Marco de columna única</translation>
    </message>
    <message>
        <source>Single Row Marquee</source>
        <translation>Marco de fila única</translation>
    </message>
    <message>
        <source>Select All</source>
        <translation>Seleccionar todo</translation>
    </message>
    <message>
        <source>Deselect All</source>
        <translation>Deseleccionar todo</translation>
    </message>
    <message>
        <source>Brush</source>
        <translation>Pincel</translation>
    </message>
    <message>
        <source>Pen Point</source>
        <translation>Punto de pluma</translation>
    </message>
    <message>
        <source>Add Anchor Point</source>
        <translation>Añadir punto de ancla</translation>
    </message>
    <message>
        <source>Remove Anchor Point</source>
        <translation>Eliminar punto de ancla</translation>
    </message>
    <message>
        <source>Anchor Point Tool</source>
        <translation>Herramienta Punto de ancla</translation>
    </message>
    <message>
        <source>Anchor Move Point</source>
        <translation>Mover punto de ancla</translation>
    </message>
    <message>
        <source>Arc</source>
        <translation>Arco</translation>
    </message>
    <message>
        <source>TextBox</source>
        <translation>Cuadro de texto</translation>
    </message>
    <message>
        <source>Vertical Text</source>
        <translation>Texto vertical</translation>
    </message>
    <message>
        <source>Erase</source>
        <translation>Borrar</translation>
    </message>
    <message>
        <source>Auto-Remove White Pixels</source>
        <translation>Quitar los píxeles blancos automáticamente</translation>
    </message>
    <message>
        <source>Fast Erase White</source>
        <translation>Borrado rápido del blanco</translation>
    </message>
    <message>
        <source>SVG PowerPoint Prep White</source>
        <translation>Preparar blanco SVG para PowerPoint</translation>
    </message>
    <message>
        <source>Timeline background</source>
        <translation>Fondo de la cronología</translation>
    </message>
    <message>
        <source>Slide Elements</source>
        <translation>Elementos de la diapositiva</translation>
    </message>
    <message>
        <source>Focus Annotations</source>
        <translation>Anotaciones de enfoque</translation>
    </message>
    <message>
        <source>Link an image or document overlay</source>
        <translation>Vincular una superposición de imagen o documento</translation>
    </message>
    <message>
        <source>Images and documents (*.png *.jpg *.jpeg *.gif *.bmp *.tif *.tiff *.pdf)</source>
        <translation>Imágenes y documentos (*.png *.jpg *.jpeg *.gif *.bmp *.tif *.tiff *.pdf)</translation>
    </message>
    <message>
        <source>All files (*)</source>
        <translation>Todos los archivos (*)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>Aceptar</translation>
    </message>
    <message>
        <source>{name} saved</source>
        <translation>{name} guardado</translation>
    </message>
    <message>
        <source>&lt;empty&gt;</source>
        <translation>&lt;vacío&gt;</translation>
    </message>
    <message>
        <source>&apos;{name}&apos; is not a readable case file and was left unchanged</source>
        <translation>«{name}» no es un archivo de caso legible y se ha dejado sin cambios</translation>
    </message>
    <message>
        <source>&apos;{name}&apos; is empty: it holds no case and was left unchanged</source>
        <translation>«{name}» está vacío: no contiene ningún caso y se ha dejado sin cambios</translation>
    </message>
    <message>
        <source>&apos;{name}&apos; could not be opened</source>
        <translation>No se pudo abrir «{name}»</translation>
    </message>
    <message>
        <source>Some slides of this case could not be read: it is open read-only, changes will not be saved</source>
        <translation>No se pudieron leer algunas diapositivas de este caso: está abierto en solo lectura y los cambios no se guardarán</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) were not copied: they are links or not regular files. MANIFEST.csv lists them.</source>
        <translation>
            <numerusform>No se copió %n archivo: es un vínculo o no es un archivo normal. MANIFEST.csv lo indica.</numerusform>
            <numerusform>No se copiaron %n archivos: son vínculos o no son archivos normales. MANIFEST.csv los indica.</numerusform>
        </translation>
    </message>
    <message numerus="yes">
        <source>Exported %n file(s).</source>
        <translation>
            <numerusform>Exportado %n archivo.</numerusform>
            <numerusform>Exportados %n archivos.</numerusform>
        </translation>
    </message>
    <message>
        <source>This video has no linked transcript.</source>
        <translation>Este vídeo no tiene ninguna transcripción vinculada.</translation>
    </message>
    <message>
        <source>The transcript could not be unlinked.</source>
        <translation>No se pudo desvincular la transcripción.</translation>
    </message>
    <message>
        <source>These files were left as they were:</source>
        <translation>Estos archivos se dejaron como estaban:</translation>
    </message>
    <message>
        <source>Not shredded</source>
        <translation>No destruidos</translation>
    </message>
    <message>
        <source>Not scrubbed</source>
        <translation>No limpiados</translation>
    </message>
    <message>
        <source>The Transcript Editor does not open while the projector is showing. Stop the projector to edit this transcript.</source>
        <translation>El Editor de transcripciones no se abre mientras el proyector está mostrando. Detenga el proyector para editar esta transcripción.</translation>
    </message>
    <message>
        <source>Drop to replace this object</source>
        <translation type="vanished">Suelte para sustituir este objeto</translation>
    </message>
    <message>
        <source>The PDF could not be saved.</source>
        <translation>No se pudo guardar el PDF.</translation>
    </message>
    <message>
        <source>The {ext} picture cannot be shown: no reader for {ext} pictures is installed</source>
        <translation>La imagen {ext} no se puede mostrar: no hay instalado ningún lector de imágenes {ext}</translation>
    </message>
    <message numerus="yes">
        <source>%n not copied: a link or not a regular file</source>
        <translation>
            <numerusform>%n sin copiar: un vínculo o no es un archivo normal</numerusform>
            <numerusform>%n sin copiar: vínculos o no son archivos normales</numerusform>
        </translation>
    </message>
    <message>
        <source>Reading markers…</source>
        <translation>Leyendo los marcadores…</translation>
    </message>
    <message>
        <source>… and {n} more</source>
        <translation>… y {n} más</translation>
    </message>
    <message>
        <source>These entries of the case also reach files outside it (links or second hard links), so shredding them could destroy those files. Nothing was removed.</source>
        <translation>Estas entradas del caso también llegan a archivos fuera de él (vínculos o segundos vínculos físicos), por lo que destruirlas podría destruir esos archivos. No se eliminó nada.</translation>
    </message>
    <message>
        <source>Read-only</source>
        <translation>Solo lectura</translation>
    </message>
    <message>
        <source>Adding a document</source>
        <translation>Añadiendo un documento</translation>
    </message>
    <message>
        <source>Clip</source>
        <translation>Clip</translation>
    </message>
    <message>
        <source>From —</source>
        <translation>Desde —</translation>
    </message>
    <message>
        <source>To —</source>
        <translation>Hasta —</translation>
    </message>
    <message>
        <source>Prev</source>
        <translation>Anterior</translation>
    </message>
    <message>
        <source>Page —</source>
        <translation>Página —</translation>
    </message>
    <message>
        <source>Next</source>
        <translation>Siguiente</translation>
    </message>
    <message>
        <source>Search transcripts</source>
        <translation>Buscar en transcripciones</translation>
    </message>
    <message>
        <source>Party for new clips</source>
        <translation>Parte para los clips nuevos</translation>
    </message>
    <message>
        <source>No party</source>
        <translation>Sin parte</translation>
    </message>
    <message>
        <source>Plaintiff</source>
        <translation>Demandante</translation>
    </message>
    <message>
        <source>Defendant</source>
        <translation>Demandado</translation>
    </message>
    <message>
        <source>Third Party</source>
        <translation>Tercero</translation>
    </message>
    <message>
        <source>Counter</source>
        <translation>Contradesignar</translation>
    </message>
    <message>
        <source>File these lines as a counter to the selected designation</source>
        <translation>Registrar estas líneas como contradesignación de la designación seleccionada</translation>
    </message>
    <message>
        <source>Object</source>
        <translation>Objetar</translation>
    </message>
    <message>
        <source>Object to the selected designation for the chosen party</source>
        <translation>Objetar la designación seleccionada en nombre de la parte elegida</translation>
    </message>
    <message>
        <source>Play Reel</source>
        <translation>Reproducir bobina</translation>
    </message>
    <message>
        <source>Play this deposition&apos;s designations in order</source>
        <translation>Reproducir en orden las designaciones de esta declaración</translation>
    </message>
    <message>
        <source>From {p}:{l}</source>
        <translation>Desde {p}:{l}</translation>
    </message>
    <message>
        <source>To {p}:{l}</source>
        <translation>Hasta {p}:{l}</translation>
    </message>
    <message>
        <source>Page {cur} / {last}</source>
        <translation>Página {cur} / {last}</translation>
    </message>
    <message>
        <source>Click the canvas or a panel first, then take the snapshot.</source>
        <translation>Haga clic primero en el lienzo o en un panel y después tome la instantánea.</translation>
    </message>
    <message>
        <source>The snapshot could not be drawn. Try a lower resolution in Preferences ▸ Snapshots.</source>
        <translation>No se pudo dibujar la instantánea. Pruebe una resolución más baja en Preferencias ▸ Instantáneas.</translation>
    </message>
    <message>
        <source>The snapshot could not be saved. Check the folder in Preferences ▸ Snapshots.</source>
        <translation>No se pudo guardar la instantánea. Compruebe la carpeta en Preferencias ▸ Instantáneas.</translation>
    </message>
    <message>
        <source>The snapshot could not be taken.</source>
        <translation>No se pudo tomar la instantánea.</translation>
    </message>
    <message>
        <source>{w} x {h}</source>
        <translation>{w} x {h}</translation>
    </message>
    <message>
        <source>Import Transcript…</source>
        <translation>Importar transcripción…</translation>
    </message>
    <message>
        <source>Import Video + Transcript…</source>
        <translation>Importar vídeo + transcripción…</translation>
    </message>
    <message>
        <source>Import transcript</source>
        <translation>Importar transcripción</translation>
    </message>
    <message>
        <source>Up one folder</source>
        <translation>Subir una carpeta</translation>
    </message>
    <message>
        <source>Go</source>
        <translation>Ir</translation>
    </message>
    <message>
        <source>File name</source>
        <translation>Nombre de archivo</translation>
    </message>
    <message>
        <source>Type:</source>
        <translation>Tipo:</translation>
    </message>
    <message>
        <source>Folder</source>
        <translation>Carpeta</translation>
    </message>
    <message>
        <source>{ext} file</source>
        <translation>Archivo {ext}</translation>
    </message>
    <message>
        <source>“{name}” already exists. Replace it?</source>
        <translation>«{name}» ya existe. ¿Desea reemplazarlo?</translation>
    </message>
    <message>
        <source>Import video / transcript</source>
        <translation>Importar vídeo / transcripción</translation>
    </message>
    <message>
        <source>Fill either or both — a video alone, a transcript alone, or paired.</source>
        <translation>Rellene uno o ambos: solo un vídeo, solo una transcripción o los dos emparejados.</translation>
    </message>
    <message>
        <source>Choose a video</source>
        <translation>Elija un vídeo</translation>
    </message>
    <message>
        <source>Choose a transcript</source>
        <translation>Elija una transcripción</translation>
    </message>
    <message>
        <source>Transcoding {name}</source>
        <translation>Transcodificando {name}</translation>
    </message>
    <message>
        <source>{name} (transcode failed)</source>
        <translation>{name} (falló la transcodificación)</translation>
    </message>
    <message>
        <source>{feature} (not yet available)</source>
        <translation type="vanished">{feature} (aún no disponible)</translation>
    </message>
    <message>
        <source>Bates number</source>
        <translation>Número Bates</translation>
    </message>
    <message>
        <source>Add to Reports</source>
        <translation>Añadir a informes</translation>
    </message>
    <message>
        <source>Tag</source>
        <translation>Etiqueta</translation>
    </message>
    <message>
        <source>Tags — coming soon</source>
        <translation>Etiquetas — próximamente</translation>
    </message>
    <message>
        <source>Export to…</source>
        <translation>Exportar a…</translation>
    </message>
    <message>
        <source>Remove Folder</source>
        <translation>Quitar carpeta</translation>
    </message>
    <message>
        <source>Presentation Time Viewer</source>
        <translation>Visor de tiempo de la presentación</translation>
    </message>
    <message>
        <source>Highlight linked to callout</source>
        <translation>Resaltado vinculado a la llamada</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Silenciar</translation>
    </message>
    <message>
        <source>Mute audio</source>
        <translation>Silenciar el audio</translation>
    </message>
    <message>
        <source>Search this video&apos;s folder and the case Transcripts folder</source>
        <translation>Buscar en la carpeta de este vídeo y en la carpeta Transcripciones del caso</translation>
    </message>
    <message>
        <source>Linked and synced</source>
        <translation>Vinculada y sincronizada</translation>
    </message>
    <message>
        <source>Linked, but not synced — no timecodes, so no page bands or clips</source>
        <translation>Vinculada, pero sin sincronizar: sin códigos de tiempo, no hay bandas de página ni clips</translation>
    </message>
    <message>
        <source>{name} — no sync (.sbf) found</source>
        <translation>{name}: no se encontró sincronización (.sbf)</translation>
    </message>
    <message>
        <source>Add object</source>
        <translation>Añadir objeto</translation>
    </message>
    <message>
        <source>Move object</source>
        <translation>Mover objeto</translation>
    </message>
    <message>
        <source>Resize object</source>
        <translation>Redimensionar objeto</translation>
    </message>
    <message>
        <source>Hide object</source>
        <translation>Ocultar objeto</translation>
    </message>
    <message>
        <source>Show object</source>
        <translation>Mostrar objeto</translation>
    </message>
    <message>
        <source>Hide in callout</source>
        <translation>Ocultar en la llamada</translation>
    </message>
    <message>
        <source>Show in callout</source>
        <translation>Mostrar en la llamada</translation>
    </message>
    <message>
        <source>Change citation</source>
        <translation>Cambiar cita</translation>
    </message>
    <message>
        <source>Change what the callout shows</source>
        <translation>Cambiar lo que muestra la llamada</translation>
    </message>
    <message>
        <source>Show annotations</source>
        <translation>Mostrar anotaciones</translation>
    </message>
    <message>
        <source>Hide annotations</source>
        <translation>Ocultar anotaciones</translation>
    </message>
    <message>
        <source>Change object</source>
        <translation>Cambiar objeto</translation>
    </message>
    <message>
        <source>Delete object</source>
        <translation>Eliminar objeto</translation>
    </message>
    <message>
        <source>Opening a case</source>
        <translation>Abriendo un caso</translation>
    </message>
    <message>
        <source>Opening '{name}'…</source>
        <translation>Abriendo '{name}'…</translation>
    </message>
    <message>
        <source>Opening '{name}' was cancelled</source>
        <translation>Se canceló la apertura de '{name}'</translation>
    </message>
    <message>
        <source>This case file is damaged: it is open read-only, changes will not be saved</source>
        <translation>El archivo de este caso está dañado: está abierto en solo lectura y los cambios no se guardarán</translation>
    </message>
    <message numerus="yes">
        <source>%n file(s) of this case are missing: {names}</source>
        <translation>
            <numerusform>Falta %n archivo de este caso: {names}</numerusform>
            <numerusform>Faltan %n archivos de este caso: {names}</numerusform>
        </translation>
    </message>
    <message>
        <source> and {n} more</source>
        <translation> y {n} más</translation>
    </message>
    <message>
        <source>Not available yet: add stickers from the Bates menu or a page&apos;s right-click menu.</source>
        <translation>Aún no disponible: añada etiquetas desde el menú Bates o el menú contextual de una página.</translation>
    </message>
    <message>
        <source>Not available yet: double-click a transcript on the canvas to edit it there.</source>
        <translation>Aún no disponible: haga doble clic en una transcripción del lienzo para editarla allí.</translation>
    </message>
    <message>
        <source>Not available yet: flags are edited on the Flag Timeline.</source>
        <translation>Aún no disponible: las banderas se editan en la Línea de tiempo de banderas.</translation>
    </message>
    <message>
        <source>Bring to Front</source>
        <translation>Traer al frente</translation>
    </message>
    <message>
        <source>Select a PDF page or a picture first.</source>
        <translation>Seleccione primero una página PDF o una imagen.</translation>
    </message>
    <message>
        <source>Select a Bates stamp first.</source>
        <translation>Seleccione primero un sello Bates.</translation>
    </message>
    <message>
        <source>Batch Apply numbers the pages of a PDF document: a picture has one.</source>
        <translation>La aplicación por lotes numera las páginas de un documento PDF: una imagen tiene una sola.</translation>
    </message>
    <message>
        <source>Select an object on the canvas to colour it.</source>
        <translation>Seleccione un objeto del lienzo para darle color.</translation>
    </message>
    <message>
        <source>No files to act on: select files in the Resource Manager or drop them here.</source>
        <translation>No hay archivos: seleccione archivos en el Gestor de recursos o suéltelos aquí.</translation>
    </message>
    <message>
        <source>No flag timeline is open: drag the flag onto a timeline on the canvas, or double-click a timeline to edit it.</source>
        <translation>No hay ninguna línea de tiempo abierta: arrastre la bandera a una línea de tiempo del lienzo o haga doble clic en una línea de tiempo para editarla.</translation>
    </message>
    <message>
        <source>No flag timeline is open: double-click a timeline on the canvas to edit it.</source>
        <translation>No hay ninguna línea de tiempo abierta: haga doble clic en una línea de tiempo del lienzo para editarla.</translation>
    </message>
    <message>
        <source>Drag onto a timeline on the canvas to place a {label} flag</source>
        <translation>Arrastre a una línea de tiempo del lienzo para colocar una bandera {label}</translation>
    </message>
    <message>
        <source>Pick a flag in the list first.</source>
        <translation>Elija primero una bandera de la lista.</translation>
    </message>
    <message>
        <source>Nothing to undo</source>
        <translation>Nada que deshacer</translation>
    </message>
    <message>
        <source>Nothing to redo</source>
        <translation>Nada que rehacer</translation>
    </message>
    <message>
        <source>The video is already in the case folder.</source>
        <translation>El vídeo ya está en la carpeta del caso.</translation>
    </message>
    <message>
        <source>No transcript is linked to this video.</source>
        <translation>No hay ninguna transcripción vinculada a este vídeo.</translation>
    </message>
    <message>
        <source>This video is not a deposition source yet: nothing to sync.</source>
        <translation>Este vídeo aún no es una fuente de declaración: no hay nada que sincronizar.</translation>
    </message>
    <message>
        <source>Select a deposition video first.</source>
        <translation>Seleccione primero un vídeo de declaración.</translation>
    </message>
    <message>
        <source>This picture has no edited version: the native file is what shows.</source>
        <translation>Esta imagen no tiene versión editada: se muestra el archivo original.</translation>
    </message>
    <message>
        <source>Nothing is drawn on this picture yet: no annotations to show or hide.</source>
        <translation>Aún no hay nada dibujado en esta imagen: no hay anotaciones que mostrar u ocultar.</translation>
    </message>
    <message>
        <source>Bring Forward</source>
        <translation>Traer adelante</translation>
    </message>
    <message>
        <source>Send Backward</source>
        <translation>Enviar atrás</translation>
    </message>
    <message>
        <source>Item deleted</source>
        <translation>Elemento eliminado</translation>
    </message>
    <message>
        <source>Select — click or drag to pick objects; the arrow offers other ways to select</source>
        <translation>Seleccionar: haga clic o arrastre para elegir objetos; la flecha ofrece otras formas de seleccionar</translation>
    </message>
    <message>
        <source>Filter</source>
        <translation>Filtro</translation>
    </message>
    <message>
        <source>The map is at its closest zoom.</source>
        <translation>El mapa está en su zoom más cercano.</translation>
    </message>
    <message>
        <source>The map is at its widest zoom.</source>
        <translation>El mapa está en su zoom más amplio.</translation>
    </message>
    <message>
        <source>Nothing is placed on the map yet: add a marker to fit to.</source>
        <translation>Aún no hay nada colocado en el mapa: añada un marcador al que ajustarse.</translation>
    </message>
    <message>
        <source>No markers on this map yet: add one with + Marker.</source>
        <translation>Aún no hay marcadores en este mapa: añada uno con + Marcador.</translation>
    </message>
    <message>
        <source>Mark a clip first: with the razor, click the ruler at its start and its end.</source>
        <translation>Marque primero un clip: con la cuchilla, haga clic en la regla en su inicio y en su final.</translation>
    </message>
    <message>
        <source>Q.</source>
        <translation>P.</translation>
    </message>
    <message>
        <source>And you saw the vehicle enter the intersection?</source>
        <translation>¿Y vio usted el vehículo entrar en el cruce?</translation>
    </message>
    <message>
        <source>A.</source>
        <translation>R.</translation>
    </message>
    <message>
        <source>Yes.</source>
        <translation>Sí.</translation>
    </message>
    <message>
        <source>It ran the red light while I was on the sidewalk.</source>
        <translation>Se saltó el semáforo en rojo mientras yo estaba en la acera.</translation>
    </message>
    <message>
        <source>What did you do next?</source>
        <translation>¿Qué hizo a continuación?</translation>
    </message>
    <message>
        <source>CF</source>
        <translation>AC</translation>
    </message>
    <message>
        <source>EX</source>
        <translation>PR</translation>
    </message>
    <message>
        <source>VI</source>
        <translation>VI</translation>
    </message>
    <message>
        <source>CL</source>
        <translation>CL</translation>
    </message>
    <message>
        <source>TR</source>
        <translation>TR</translation>
    </message>
    <message>
        <source>AD</source>
        <translation>AD</translation>
    </message>
    <message>
        <source>RE</source>
        <translation>IN</translation>
    </message>
    <message>
        <source>CA</source>
        <translation>LL</translation>
    </message>
    <message>
        <source>FL</source>
        <translation>HI</translation>
    </message>
    <message>
        <source>IS</source>
        <translation>CU</translation>
    </message>
    <message>
        <source>SI</source>
        <translation>FI</translation>
    </message>
    <message>
        <source>Show the tiles above</source>
        <translation>Mostrar los mosaicos de arriba</translation>
    </message>
    <message>
        <source>Show more tiles below</source>
        <translation>Mostrar más mosaicos debajo</translation>
    </message>
    <message>
        <source>Pick a flag in the list or on the timeline first.</source>
        <translation>Elija primero una bandera en la lista o en la línea de tiempo.</translation>
    </message>
    <message>
        <source>Letter</source>
        <translation>Carta</translation>
    </message>
    <message>
        <source>Legal</source>
        <translation>Oficio</translation>
    </message>
    <message>
        <source>Tabloid</source>
        <translation>Tabloide</translation>
    </message>
    <message>
        <source>Executive</source>
        <translation>Ejecutivo</translation>
    </message>
    <message>
        <source>Statement</source>
        <translation>Media carta</translation>
    </message>
    <message>
        <source>Application</source>
        <translation>Aplicación</translation>
    </message>
    <message>
        <source>Arrange</source>
        <translation>Organizar</translation>
    </message>
    <message>
        <source>Clear / Escape</source>
        <translation>Borrar / Escape</translation>
    </message>
    <message>
        <source>Finish Path</source>
        <translation>Terminar trazado</translation>
    </message>
    <message>
        <source>Make Clip / Designation</source>
        <translation>Crear clip / designación</translation>
    </message>
    <message>
        <source>Mark Clip End (transcript)</source>
        <translation>Marcar fin del clip (transcripción)</translation>
    </message>
    <message>
        <source>Mark Clip Start (transcript)</source>
        <translation>Marcar inicio del clip (transcripción)</translation>
    </message>
    <message>
        <source>Navigation</source>
        <translation>Navegación</translation>
    </message>
    <message>
        <source>Next Designation (transcript)</source>
        <translation>Designación siguiente (transcripción)</translation>
    </message>
    <message>
        <source>Next Slide / Nudge Down</source>
        <translation>Diapositiva siguiente / Desplazar abajo</translation>
    </message>
    <message>
        <source>Next Slide / Nudge Right</source>
        <translation>Diapositiva siguiente / Desplazar a la derecha</translation>
    </message>
    <message>
        <source>Open Preferences</source>
        <translation>Abrir preferencias</translation>
    </message>
    <message>
        <source>Pan Map East (editor)</source>
        <translation>Desplazar mapa al este (editor)</translation>
    </message>
    <message>
        <source>Pan Map North (editor)</source>
        <translation>Desplazar mapa al norte (editor)</translation>
    </message>
    <message>
        <source>Pan Map South (editor)</source>
        <translation>Desplazar mapa al sur (editor)</translation>
    </message>
    <message>
        <source>Pan Map West (editor)</source>
        <translation>Desplazar mapa al oeste (editor)</translation>
    </message>
    <message>
        <source>Pan canvas (hold + drag)</source>
        <translation>Desplazar el lienzo (mantener + arrastrar)</translation>
    </message>
    <message>
        <source>Pick Line (transcript)</source>
        <translation>Elegir línea (transcripción)</translation>
    </message>
    <message>
        <source>Play / Pause Video</source>
        <translation>Reproducir / pausar vídeo</translation>
    </message>
    <message>
        <source>Previous Designation (transcript)</source>
        <translation>Designación anterior (transcripción)</translation>
    </message>
    <message>
        <source>Previous Slide / Nudge Left</source>
        <translation>Diapositiva anterior / Desplazar a la izquierda</translation>
    </message>
    <message>
        <source>Previous Slide / Nudge Up</source>
        <translation>Diapositiva anterior / Desplazar arriba</translation>
    </message>
    <message>
        <source>Snapshot Full Screen</source>
        <translation>Capturar la pantalla completa</translation>
    </message>
    <message>
        <source>Snapshot Selection</source>
        <translation>Capturar la selección</translation>
    </message>
    <message>
        <source>Snapshot Window</source>
        <translation>Capturar la ventana</translation>
    </message>
    <message>
        <source>Tools</source>
        <translation>Herramientas</translation>
    </message>
    <message>
        <source>View</source>
        <translation>Vista</translation>
    </message>
    <message>
        <source>World Map</source>
        <translation>Mapa mundial</translation>
    </message>
    <message>
        <source>Zoom In</source>
        <translation>Acercar</translation>
    </message>
    <message>
        <source>Zoom Map In (editor)</source>
        <translation>Acercar el mapa (editor)</translation>
    </message>
    <message>
        <source>Zoom Map Out (editor)</source>
        <translation>Alejar el mapa (editor)</translation>
    </message>
    <message>
        <source>Zoom Out</source>
        <translation>Alejar</translation>
    </message>
    <message>
        <source>Document tools</source>
        <translation>Herramientas de documento</translation>
    </message>
    <message>
        <source>Select an object on the canvas first</source>
        <translation>Seleccione primero un objeto en el lienzo</translation>
    </message>
    <message>
        <source>The clipboard holds nothing to paste</source>
        <translation>El portapapeles no contiene nada para pegar</translation>
    </message>
    <message>
        <source>Nothing on this slide stands in front of the selection</source>
        <translation>Nada en esta diapositiva está delante de la selección</translation>
    </message>
    <message>
        <source>Nothing on this slide stands behind the selection</source>
        <translation>Nada en esta diapositiva está detrás de la selección</translation>
    </message>
    <message>
        <source>This page has no Bates number to remove.</source>
        <translation>Esta página no tiene número Bates que quitar.</translation>
    </message>
    <message>
        <source>Nothing is selected</source>
        <translation>No hay nada seleccionado</translation>
    </message>
</context>
</TS>
